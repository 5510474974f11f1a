// The cube's slots, neighbours and twist maps, computed once per cube size from integer vectors.
#include "levels/CubeGeometry.h"

#include <cstdlib>

namespace {
Int3 Cross(const Int3& a, const Int3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
int Dot(const Int3& a, const Int3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
int Sign(int v) { return (v > 0) - (v < 0); }
}  // namespace

Int3 FaceNormal(CubeFace face)
{
    switch (face) {
    case CubeFace::Up: return {0, 1, 0};
    case CubeFace::Down: return {0, -1, 0};
    case CubeFace::Front: return {0, 0, -1};
    case CubeFace::Back: return {0, 0, 1};
    case CubeFace::Left: return {-1, 0, 0};
    case CubeFace::Right: return {1, 0, 0};
    }
    return {};
}

Int3 FaceNorth(CubeFace face)
{
    switch (face) {
    case CubeFace::Up: return {0, 0, 1};
    case CubeFace::Down: return {0, 0, -1};
    default: return {0, 1, 0};
    }
}

Int3 FaceEast(CubeFace face)
{
    switch (face) {
    case CubeFace::Back: return {-1, 0, 0};
    case CubeFace::Left: return {0, 0, -1};
    case CubeFace::Right: return {0, 0, 1};
    default: return {1, 0, 0};
    }
}

Int3 RotateQuarter(const Int3& v, int axis, int dir)
{
    // Standard rotation matrices at ±90°: about x, y -> z; about y, z -> x; about z, x -> y.
    if (axis == 0)
        return dir > 0 ? Int3{v.x, -v.z, v.y} : Int3{v.x, v.z, -v.y};
    if (axis == 1)
        return dir > 0 ? Int3{v.z, v.y, -v.x} : Int3{-v.z, v.y, v.x};
    return dir > 0 ? Int3{-v.y, v.x, v.z} : Int3{v.y, -v.x, v.z};
}

// Only odd sizes have a centre cubelet to turn layers about; any other size (which the validator
// refuses) is modelled as 3 so that nothing reading a faulty file can index out of range.
CubeGeometry::CubeGeometry(int size_) : size(size_ >= 1 && size_ <= 9 && size_ % 2 == 1 ? size_ : 3)
{
    const int h = Half();
    for (int f = 0; f < CubeFaceCount; ++f) {
        const auto face = static_cast<CubeFace>(f);
        for (int row = 0; row < size; ++row)
            for (int col = 0; col < size; ++col) {
                SlotInfo s;
                s.ref = {face, row, col};
                s.normal = FaceNormal(face);
                s.north = FaceNorth(face);
                s.east = FaceEast(face);
                s.cubelet = h * s.normal + (col - h) * s.east + (h - row) * s.north;
                slots.push_back(s);
            }
    }
    // Neighbours: one step along a side stays on the face while the cubelet is on the cube;
    // past the edge the road carries on, on the cubelet's face that looks that way.
    neighbours.resize(slots.size() * 4);
    for (int i = 0; i < SlotCount(); ++i) {
        const SlotInfo& s = slots[static_cast<size_t>(i)];
        const Int3 sides[4] = {s.north, s.east, -s.north, -s.east};
        for (int side = 0; side < 4; ++side) {
            const Int3 next = s.cubelet + sides[side];
            SlotNeighbour n;
            if (std::abs(next.x) <= h && std::abs(next.y) <= h && std::abs(next.z) <= h) {
                n.slot = SlotAtCubelet(next, s.normal);
                n.backSide = OppositeSide(side);
            } else {
                n.slot = SlotAtCubelet(s.cubelet, sides[side]);
                n.acrossEdge = true;
                const SlotInfo& o = slots[static_cast<size_t>(n.slot)];
                // From the other face the way back over the edge points along our normal.
                const Int3 back = s.normal;
                const Int3 otherSides[4] = {o.north, o.east, -o.north, -o.east};
                for (int k = 0; k < 4; ++k)
                    if (otherSides[k] == back)
                        n.backSide = k;
            }
            neighbours[static_cast<size_t>(i) * 4 + side] = n;
        }
    }
    // Twist maps.
    for (int axis = 0; axis < 3; ++axis)
        for (int layer = -h; layer <= h; ++layer)
            for (int dir = -1; dir <= 1; dir += 2) {
                TwistMap m;
                m.twist = {axis, layer, dir};
                m.destination.resize(slots.size());
                m.quarter.assign(slots.size(), 0);
                for (int i = 0; i < SlotCount(); ++i) {
                    const SlotInfo& s = slots[static_cast<size_t>(i)];
                    m.destination[static_cast<size_t>(i)] = i;
                    if (s.cubelet[axis] != layer)
                        continue;
                    const Int3 c = RotateQuarter(s.cubelet, axis, dir);
                    const Int3 n = RotateQuarter(s.normal, axis, dir);
                    const Int3 north = RotateQuarter(s.north, axis, dir);
                    const int d = SlotAtCubelet(c, n);
                    const SlotInfo& t = slots[static_cast<size_t>(d)];
                    const Int3 frame[4] = {t.north, t.east, -t.north, -t.east};
                    uint8_t q = 0;
                    for (uint8_t k = 0; k < 4; ++k)
                        if (frame[k] == north)
                            q = k;
                    m.moved.push_back(i);
                    m.destination[static_cast<size_t>(i)] = d;
                    m.quarter[static_cast<size_t>(i)] = q;
                }
                twistMaps.push_back(std::move(m));
            }
}

int CubeGeometry::SlotAtCubelet(const Int3& cubelet, const Int3& normal) const
{
    for (int f = 0; f < CubeFaceCount; ++f) {
        const auto face = static_cast<CubeFace>(f);
        if (!(FaceNormal(face) == normal))
            continue;
        const int h = Half();
        const int col = Dot(cubelet, FaceEast(face)) + h;
        const int row = h - Dot(cubelet, FaceNorth(face));
        return SlotOf({face, row, col});
    }
    return -1;
}

int CubeGeometry::SlotOf(const TileRef& t) const
{
    const int f = static_cast<int>(t.face);
    if (!OnCube(t) || f < 0 || f >= CubeFaceCount)
        return -1;
    return (f * size + t.row) * size + t.col;
}

int CubeGeometry::SideToward(int a, int b) const
{
    for (int side = 0; side < 4; ++side)
        if (Neighbour(a, side).slot == b)
            return side;
    return -1;
}

int CubeGeometry::TwistIndex(const Twist& t) const
{
    const int h = Half();
    return (t.axis * size + (t.layer + h)) * 2 + (t.dir > 0 ? 1 : 0);
}

std::optional<Twist> CubeGeometry::TwistFromSwipe(const TileRef& a, const TileRef& b) const
{
    const int sa = SlotOf(a), sb = SlotOf(b);
    if (sa < 0 || sb < 0 || a.face != b.face || std::abs(a.row - b.row) + std::abs(a.col - b.col) != 1)
        return std::nullopt;
    const SlotInfo& A = slots[static_cast<size_t>(sa)];
    const SlotInfo& B = slots[static_cast<size_t>(sb)];
    const Int3 swipe = {B.cubelet.x - A.cubelet.x, B.cubelet.y - A.cubelet.y, B.cubelet.z - A.cubelet.z};
    // The axis is the one along neither the face's normal nor the swipe.
    int axis = 0;
    for (int k = 0; k < 3; ++k)
        if (A.normal[k] == 0 && swipe[k] == 0)
            axis = k;
    // Turning by +90° moves a point p with velocity e_axis × p; the direction is the one that
    // carries the pressed tile's centre (doubled to stay whole) along the swipe.
    const Int3 centre = 2 * A.cubelet + A.normal;
    Int3 e{};
    e[axis] = 1;
    const int dir = Sign(Dot(Cross(e, centre), swipe));
    return Twist{axis, A.cubelet[axis], dir};
}

std::pair<TileRef, TileRef> CubeGeometry::SwipeFor(const Twist& t) const
{
    const CubeFace order[] = {CubeFace::Front, CubeFace::Up, CubeFace::Right, CubeFace::Back, CubeFace::Left, CubeFace::Down};
    const int h = Half();
    for (CubeFace face : order) {
        std::pair<TileRef, TileRef> best;
        int bestScore = 1 << 30;
        for (int row = 0; row < size; ++row)
            for (int col = 0; col < size; ++col) {
                const TileRef a{face, row, col};
                const TileRef ends[4] = {{face, row - 1, col}, {face, row + 1, col}, {face, row, col - 1}, {face, row, col + 1}};
                for (const TileRef& b : ends) {
                    auto made = TwistFromSwipe(a, b);
                    if (!made || !(*made == t))
                        continue;
                    // Middle tiles first: a swipe across the face's centre reads best.
                    const int score = std::abs(row - h) + std::abs(col - h) + std::abs(b.row - h) + std::abs(b.col - h);
                    if (score < bestScore) {
                        bestScore = score;
                        best = {a, b};
                    }
                }
            }
        if (bestScore < (1 << 30))
            return best;
    }
    return {};
}
