// CubeGeometry: the places (slots) on the surface of an n×n×n cube, their frames, their
// neighbours on one face and across cube edges, and what each quarter twist of a layer does to
// them. Pure integer geometry, shared by the validator, the road model and the solver.
//
// Frames (cube-local, y up; a viewer looking at a face from outside):
//   face   outward normal   north (toward row 0)   east (toward the last column)
//   up     +y               +z                     +x
//   down   -y               -z                     +x
//   front  -z               +y                     +x
//   back   +z               +y                     -x
//   left   -x               +y                     -z
//   right  +x               +y                     +z
// A tile's own road frame is the engine's piece frame: up = the outward normal, north = local +z,
// east = local +x (east × up = north, so it is a proper rotation of the world frame).
#pragma once
#include "levels/LevelFile.h"

#include <array>
#include <optional>
#include <vector>

struct Int3 {
    int x = 0, y = 0, z = 0;
    int& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    int operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    friend bool operator==(const Int3& a, const Int3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend Int3 operator+(const Int3& a, const Int3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Int3 operator-(const Int3& a) { return {-a.x, -a.y, -a.z}; }
    friend Int3 operator*(int k, const Int3& a) { return {k * a.x, k * a.y, k * a.z}; }
};

// Road directions in a frame, the bits of RoadDir (platform/nav/RoadShape.h).
enum RoadSide : int { SideNorth = 0, SideEast = 1, SideSouth = 2, SideWest = 3 };
inline int SideBit(int side) { return 1 << side; }
inline int OppositeSide(int side) { return (side + 2) & 3; }

// One quarter twist: the layer of cubelets whose coordinate on `axis` (0 x, 1 y, 2 z) is
// `layer` (-h..h, h = (n-1)/2) turns by dir × 90° about that axis. Positive turns carry +x toward
// +y about z, +y toward +z about x and +z toward +x about y (the standard rotation matrices).
struct Twist {
    int axis = 0;
    int layer = 0;
    int dir = 1;
    friend bool operator==(const Twist& a, const Twist& b) { return a.axis == b.axis && a.layer == b.layer && a.dir == b.dir; }
    Twist Inverse() const { return {axis, layer, -dir}; }
};

struct SlotInfo {
    TileRef ref;
    Int3 cubelet;  // integer cubelet coordinates, -h..h
    Int3 normal, north, east;
};

struct SlotNeighbour {
    int slot = -1;     // -1: none (cannot happen on a closed cube; kept for clarity)
    int backSide = 0;  // the side of the neighbour that faces back toward us
    bool acrossEdge = false;
};

// Where one twist sends each slot, and how many quarter turns (clockwise seen from outside) a tile
// riding along gains relative to its new slot's frame.
struct TwistMap {
    Twist twist;
    std::vector<int> moved;        // slots of the layer
    std::vector<int> destination;  // per slot: its slot after the twist (itself if not moved)
    std::vector<uint8_t> quarter;  // per slot: quarter turns gained (0 if not moved)
};

class CubeGeometry {
public:
    explicit CubeGeometry(int size);

    int Size() const { return size; }
    int Half() const { return (size - 1) / 2; }
    int SlotCount() const { return static_cast<int>(slots.size()); }
    const SlotInfo& Slot(int slot) const { return slots[static_cast<size_t>(slot)]; }

    bool OnCube(const TileRef& t) const { return t.row >= 0 && t.row < size && t.col >= 0 && t.col < size; }
    // -1 when the place is off the cube.
    int SlotOf(const TileRef& t) const;
    // The neighbour on the given side of a slot, in the slot's own frame.
    const SlotNeighbour& Neighbour(int slot, int side) const { return neighbours[static_cast<size_t>(slot) * 4 + side]; }
    // The side of `a` that touches `b`, or -1 when they are not neighbours.
    int SideToward(int a, int b) const;

    // Every quarter twist: axes 0..2, layers -h..h, directions -1 and +1.
    const std::vector<TwistMap>& Twists() const { return twistMaps; }
    int TwistIndex(const Twist& t) const;
    const TwistMap& Map(const Twist& t) const { return twistMaps[static_cast<size_t>(TwistIndex(t))]; }

    // The twist the game makes from a press on tile `a` and a move onto tile `b`: the layer of
    // a's cubelet across the swipe, turned so that a moves toward b. None unless a and b are
    // neighbours on one face (the game refuses tiles farther apart than one tile).
    std::optional<Twist> TwistFromSwipe(const TileRef& a, const TileRef& b) const;
    // A swipe that makes the twist, preferring the faces the default camera shows (front, up,
    // right) and tiles in the middle of the layer.
    std::pair<TileRef, TileRef> SwipeFor(const Twist& t) const;

private:
    int size;
    std::vector<SlotInfo> slots;
    std::vector<SlotNeighbour> neighbours;
    std::vector<TwistMap> twistMaps;

    int SlotAtCubelet(const Int3& cubelet, const Int3& normal) const;
};

// Cube-local frame of a face (see the table above).
Int3 FaceNormal(CubeFace face);
Int3 FaceNorth(CubeFace face);
Int3 FaceEast(CubeFace face);
// The rotation of a twist applied to a vector.
Int3 RotateQuarter(const Int3& v, int axis, int dir);
