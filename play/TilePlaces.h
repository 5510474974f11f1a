// TilePlaces: which place ("front,1,2") a tile face of the built level lies on now. Places are
// fixed in the cube root's frame while tiles move with twists, so the answer is read from the
// tile's position: the face from its outward side, row and column from the face's north and east.
#pragma once
#include "levels/LevelFile.h"
#include "platform/core/GameObject.h"

#include <optional>
#include <vector>

class TilePlaces {
public:
    // The place of a point in the cube root's frame on a cube of `size`; none off the surface.
    static std::optional<TileRef> PlaceOfLocal(const Vector3& cubeLocal, int size);
    // A cube-local point at the centre of a place, on the surface.
    static Vector3 LocalCentre(const TileRef& place, int size);
    // The tile object tagged "Face" lying on `place` now (null when none).
    static GameObject* FaceAt(const TileRef& place, const Transform& cubeRoot, int size);
    // Every tile object tagged "Face" under the cube root.
    static std::vector<GameObject*> Faces(const Transform& cubeRoot);
};
