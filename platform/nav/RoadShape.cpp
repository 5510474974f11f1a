// The road table of RoadShape.h.
#include "platform/nav/RoadShape.h"

#include <cctype>

// Turns a road shape and a quarter-turn count into a four-bit set of open sides, and maps shapes
// to and from their letters and piece names. The openings for turn 0 are picked first and then
// rotated by this one function, so no shape needs its own turn cases. Nothing here keeps state.
int RotateOpenings(int openings, int turn)
{
    // The remainder keeps the sign of a negative turn, so 4 is added and the remainder taken
    // again: -1 stays -1, then becomes 3.
    const int k = ((turn % 4) + 4) % 4;
    // N=1, E=2, S=4, W=8: a quarter turn shifts each bit one place, W wrapping to N.
    int bits = openings & RoadDir::All;
    // East and south, 6, become 12 after one turn; another gives 24 | 1, masked to 9, which is
    // west and north.
    for (int i = 0; i < k; ++i)
        bits = ((bits << 1) | (bits >> 3)) & RoadDir::All;
    return bits;
}

int RoadOpenings(RoadShape shape, int turn)
{
    using namespace RoadDir;
    int base = 0;
    switch (shape) {
    case RoadShape::S: base = North | South; break;
    case RoadShape::C: base = North | East; break;
    case RoadShape::T: base = East | South | West; break;
    case RoadShape::X: base = All; break;
    case RoadShape::D: base = North; break;
    }
    return RotateOpenings(base, turn);
}

Vector3 RoadDirVector(int dirBit)
{
    switch (dirBit) {
    case RoadDir::North: return Vec3::forward;
    case RoadDir::East: return Vec3::right;
    case RoadDir::South: return Vec3::back;
    case RoadDir::West: return Vec3::left;
    default: return Vec3::zero;
    }
}

std::optional<RoadShape> RoadShapeFromLetter(char letter)
{
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'S': return RoadShape::S;
    case 'C': return RoadShape::C;
    case 'T': return RoadShape::T;
    case 'X': return RoadShape::X;
    case 'D': return RoadShape::D;
    default: return std::nullopt;
    }
}

std::optional<RoadShape> RoadShapeFromPieceName(std::string_view name)
{
    if (name.size() != 5 || name.substr(0, 4) != "Mesh")
        return std::nullopt;
    // Only the upper-case names are pieces.
    if (std::isupper(static_cast<unsigned char>(name[4])) == 0)
        return std::nullopt;
    // The letter look-up folds case, which is why a lower-case suffix has to be turned away before
    // this call.
    return RoadShapeFromLetter(name[4]);
}

char RoadShapeLetter(RoadShape shape)
{
    switch (shape) {
    case RoadShape::S: return 'S';
    case RoadShape::C: return 'C';
    case RoadShape::T: return 'T';
    case RoadShape::X: return 'X';
    case RoadShape::D: return 'D';
    }
    return '?';
}

const char* RoadPieceName(RoadShape shape)
{
    switch (shape) {
    case RoadShape::S: return "MeshS";
    case RoadShape::C: return "MeshC";
    case RoadShape::T: return "MeshT";
    case RoadShape::X: return "MeshX";
    case RoadShape::D: return "MeshD";
    }
    return "";
}
