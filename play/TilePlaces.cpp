// TilePlaces: place names of tiles from their positions.
#include "play/TilePlaces.h"

#include "levels/CubeGeometry.h"

#include <cmath>

namespace {
Vector3 V(const Int3& v) { return Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)); }
}  // namespace

// Works back from a point to its tile. On a cube of size 3, h is 1 and the surface lies 1.5 from
// the centre, so (1.5, 1, 0) is on the Right face.
std::optional<TileRef> TilePlaces::PlaceOfLocal(const Vector3& p, int size)
{
    const float h = static_cast<float>(size - 1) / 2.0f;
    int axis = 0;
    // The largest coordinate by magnitude picks the face's axis; on a tie the earlier axis stays.
    for (int i = 1; i < 3; ++i)
        if (std::fabs(p[i]) > std::fabs(p[axis]))
            axis = i;
    // Allows a quarter tile off the surface: for size 3, distances from 1.25 to 1.75 pass.
    if (std::fabs(std::fabs(p[axis]) - (h + 0.5f)) > 0.25f)
        return std::nullopt;
    const bool positive = p[axis] > 0;
    static const CubeFace byAxis[3][2] = {
        {CubeFace::Left, CubeFace::Right}, {CubeFace::Down, CubeFace::Up}, {CubeFace::Front, CubeFace::Back}};
    const CubeFace face = byAxis[axis][positive ? 1 : 0];
    const Vector3 east = V(FaceEast(face));
    const Vector3 north = V(FaceNorth(face));
    TileRef ref;
    ref.face = face;
    // Columns grow toward east and rows away from north, both from 0, so offsets -1, 0, 1 along
    // east become columns 0, 1, 2 for size 3.
    ref.col = static_cast<int>(std::lround(glm::dot(p, east) + h));
    ref.row = static_cast<int>(std::lround(h - glm::dot(p, north)));
    if (ref.row < 0 || ref.row >= size || ref.col < 0 || ref.col >= size)
        return std::nullopt;
    return ref;
}

// The inverse of PlaceOfLocal; both must use the same h and the same row direction.
Vector3 TilePlaces::LocalCentre(const TileRef& place, int size)
{
    const float h = static_cast<float>(size - 1) / 2.0f;
    return V(FaceNormal(place.face)) * (h + 0.5f) + V(FaceEast(place.face)) * (static_cast<float>(place.col) - h) +
           V(FaceNorth(place.face)) * (h - static_cast<float>(place.row));
}

std::vector<GameObject*> TilePlaces::Faces(const Transform& cubeRoot)
{
    std::vector<GameObject*> faces;
    cubeRoot.gameObject().VisitSubtree(true, [&faces](const GameObject& go) {
        if (go.CompareTag("Face"))
            faces.push_back(const_cast<GameObject*>(&go));
        return true;
    });
    return faces;
}

// Positions are taken into the cube root's frame first, so turning the whole cube does not change
// the answer. Each call walks the subtree again, and the first match wins.
GameObject* TilePlaces::FaceAt(const TileRef& place, const Transform& cubeRoot, int size)
{
    for (GameObject* face : Faces(cubeRoot)) {
        const auto at = PlaceOfLocal(cubeRoot.InverseTransformPoint(face->transform().position()), size);
        if (at && *at == place)
            return face;
    }
    return nullptr;
}
