// The five road shapes of a tile and which of its four sides each opens toward. The level
// builder, the navigation graph and the level solver all read this one table, so that the game
// and the solver can never disagree on which tiles join.
//
// Directions are those of the piece's own frame: its up (+y) is the outward normal of the face,
// north is +z, east +x, south -z, west -x. For turn 0:
//
//   shape          open toward
//   S straight     north, south
//   C corner       north, east
//   T three-way    east, south, west   (closed toward north)
//   X cross        north, east, south, west
//   D dead end     north
//
// Each quarter turn rotates the openings by +90° about the piece's up, the engine's positive
// rotation about y, which carries +z onto +x: north -> east -> south -> west -> north. So C turn 1
// opens east and south, T turn 1 opens south, west and north.
#pragma once
#include "platform/core/Math.h"

#include <optional>
#include <string_view>

enum class RoadShape { S, C, T, X, D };

namespace RoadDir {
inline constexpr int North = 1;  // +z
inline constexpr int East = 2;   // +x
inline constexpr int South = 4;  // -z
inline constexpr int West = 8;   // -x
inline constexpr int All = 15;
}  // namespace RoadDir

// Bits of RoadDir open for `shape` turned by `turn` quarter turns (any integer, taken mod 4).
int RoadOpenings(RoadShape shape, int turn);
// The same set of openings turned by `turn` quarter turns.
int RotateOpenings(int openings, int turn);
// The local unit vector of one RoadDir bit.
Vector3 RoadDirVector(int dirBit);

// "MeshS" -> S, ... ; none for any other name.
std::optional<RoadShape> RoadShapeFromPieceName(std::string_view name);
// 'S', 'C', 'T', 'X', 'D' (upper or lower case); none otherwise.
std::optional<RoadShape> RoadShapeFromLetter(char letter);
// "MeshS", "MeshC", "MeshT", "MeshX", "MeshD".
const char* RoadPieceName(RoadShape shape);
char RoadShapeLetter(RoadShape shape);
