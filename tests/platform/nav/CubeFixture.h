// A hand-built 3×3×3 planet for the navigation tests: tile pieces on the six faces, each with
// a shape and a turn, placed as the level builder places them (origin at the tile's centre on
// the face, up along the face's outward normal).
#pragma once
#include "platform/core/GameObject.h"
#include "platform/nav/NavPiece.h"

#include <string>

namespace navtest {
// Face normals; a face's north is +z on the top and bottom faces and +y on the four sides.
inline const Vector3 Top{0, 1, 0}, Bottom{0, -1, 0}, North{0, 0, 1}, South{0, 0, -1}, East{1, 0, 0}, West{-1, 0, 0};

inline Vector3 FaceNorth(const Vector3& normal) { return std::fabs(normal.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0}; }

inline Quaternion FaceRotation(const Vector3& normal) { return Rotation::LookRotation(FaceNorth(normal), normal); }

// Centre of the tile in column `col` (toward the face's east) and row `row` (toward its north),
// both -1, 0 or 1.
inline Vector3 TileCenter(const Vector3& normal, int col, int row)
{
    const Quaternion r = FaceRotation(normal);
    return normal * 1.5f + (r * Vec3::right) * static_cast<float>(col) + (r * Vec3::forward) * static_cast<float>(row);
}

inline NavPiece& AddPiece(const Vector3& normal, int col, int row, RoadShape shape, int turn = 0)
{
    GameObject& go = GameObject::Create(RoadPieceName(shape));
    go.transform().SetPositionAndRotation(TileCenter(normal, col, row), FaceRotation(normal));
    NavPiece& piece = go.AddComponent<NavPiece>();
    piece.shape = shape;
    piece.turn = turn;
    return piece;
}

// Every outer tile of the cube, all crossroads.
inline void FillCube(RoadShape shape = RoadShape::X)
{
    for (const Vector3& n : {Top, Bottom, North, South, East, West})
        for (int row = -1; row <= 1; ++row)
            for (int col = -1; col <= 1; ++col)
                AddPiece(n, col, row, shape);
}
}  // namespace navtest
