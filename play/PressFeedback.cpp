// Press feedback on the planet; see the header.
#include "play/PressFeedback.h"

#include "platform/nav/NavMesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/time/Time.h"
#include "play/CubeMotion.h"
#include "play/Player.h"
#include "scenery/models/Models.h"

#include <cmath>

namespace {
constexpr const char* pressLight = "PressLight";
constexpr const char* layerLight = "LayerLight";
constexpr const char* reachMark = "ReachMark";

// Built on the first call and shared by every plate overlay after that, whatever its colour, since
// the colour comes from the material.
MeshPtr PlateMesh()
{
    static MeshPtr mesh = std::make_shared<Mesh>(MeshBuilder::RoundedPlate(0.86f, 0.86f, 0.004f, 0.12f, Color(1, 1, 1, 1)));
    return mesh;
}

MeshPtr ArrowMesh()
{
    // A flat arrowhead lying on the tile, pointing along +z.
    static MeshPtr mesh = [] {
        Mesh m = MeshBuilder::Cone(0.16f, 0.3f, Color(1, 1, 1, 1), 3);
        // The cone's height becomes length along z and its depth is squashed to 15% as thickness.
        // Heights 0 to 0.3 would map to z from -0.15 to 0.15, centring the arrow on its pivot.
        for (Vector3& v : m.vertices)
            v = Vector3(v.x, v.z * 0.15f, v.y - 0.15f);
        m.RecalculateNormals();
        return std::make_shared<Mesh>(std::move(m));
    }();
    return mesh;
}

Vector3 OnPlane(const Vector3& v, const Vector3& normal) { return v - normal * glm::dot(v, normal); }
}  // namespace

// Finds the tile's overlay by child name or builds it once. Later calls reuse that child, so
// overlays are switched off rather than destroyed. Any name other than the two light names gets
// the ring marker.
GameObject& PressFeedback::Overlay(GameObject& tile, const char* name)
{
    if (Transform* found = tile.transform().Find(name))
        return found->gameObject();
    GameObject& root = GameObject::Create(name, &tile.transform());
    root.transform().localPosition = Vector3(0.0f, 0.055f, 0.0f);
    if (std::string(name) == pressLight) {
        Models::CreateMeshObject("Light", PlateMesh(), Models::GlowMaterial(pressLight, Color(1.0f, 0.95f, 0.7f, 0.55f)),
                                 &root.transform());
    } else if (std::string(name) == layerLight) {
        Models::CreateMeshObject("Light", PlateMesh(), Models::GlowMaterial(layerLight, Color(0.55f, 0.85f, 1.0f, 0.3f)),
                                 &root.transform());
        GameObject& arrow = Models::CreateMeshObject(
            "Arrow", ArrowMesh(), Models::GlowMaterial("LayerArrow", Color(1.0f, 1.0f, 1.0f, 0.9f)), &root.transform());
        arrow.transform().localPosition = Vector3(0.0f, 0.01f, 0.0f);
    } else {
        GameObject& ring = Models::CreateTapMarker(Color(0.55f, 1.0f, 0.6f, 0.6f), &root.transform());
        ring.transform().localScale = Vector3(0.6f);
    }
    return root;
}

// A null tile is ignored, so callers can pass an empty Ref's pointer. Switching off never builds
// an overlay that was not there.
void PressFeedback::SetOverlay(GameObject* tile, const char* name, bool on)
{
    if (tile == nullptr)
        return;
    if (!on) {
        if (Transform* found = tile->transform().Find(name))
            found->gameObject().SetActive(false);
        return;
    }
    Overlay(*tile, name).SetActive(true);
}

// The old press is released before the tag test, so pressing something that is not a face still
// clears the last light and leaves `lit` empty, which makes Aimed do nothing.
void PressFeedback::Pressed(GameObject& tile)
{
    Released();
    if (!tile.CompareTag("Face"))
        return;
    lit = &tile;
    SetOverlay(&tile, pressLight, true);
}

void PressFeedback::Aimed(const Ray& ray)
{
    GameObject* start = lit.Get();
    const CubeMotion* cube = CubeMotion::instance.Get();
    if (start == nullptr || cube == nullptr || cube->IsCubeRotating())
        return;
    // Where the finger is on the pressed tile's plane, and which way from its centre.
    const Transform& t = start->transform();
    const Vector3 normal = t.up();
    const float denominator = glm::dot(ray.direction, normal);
    // A ray nearly parallel to the tile's plane would make the division below blow up.
    if (std::fabs(denominator) < 1e-4f)
        return;
    // Ray and plane intersection: from 5 units straight above the tile, looking down, it is -5 /
    // -1 = 5 units along the ray.
    const Vector3 point = ray.origin + ray.direction * (glm::dot(t.position() - ray.origin, normal) / denominator);
    const Vector3 offset = OnPlane(point - t.position(), normal);
    // Bringing the finger back near the centre withdraws the preview.
    if (glm::length(offset) < previewDistance) {
        ClearPreview();
        return;
    }
    // The neighbour that way: along the tile's east or north axis, on this face or over the edge.
    const Vector3 east = t.right(), north = t.forward();
    // The larger component wins: an offset of 0.3 east and -0.4 north gives minus north. A tie
    // goes to north.
    const Vector3 way = std::fabs(glm::dot(offset, east)) > std::fabs(glm::dot(offset, north))
                            ? east * (glm::dot(offset, east) > 0 ? 1.0f : -1.0f)
                            : north * (glm::dot(offset, north) > 0 ? 1.0f : -1.0f);
    GameObject* best = nullptr;
    // A neighbour must lie within 60 degrees of the chosen way (cosine above 0.5). With tiles one
    // unit apart, one on the same face scores 1.0 and one over the edge about 0.71, while a
    // diagonal one, 1.41 away, fails the length test below.
    float bestAlign = 0.5f;
    for (GameObject* face : GameObject::FindGameObjectsWithTag("Face")) {
        const Vector3 d = face->transform().position() - t.position();
        const float length = glm::length(d);
        if (face == start || length > 1.1f || length < 1e-3f)
            continue;
        const float align = glm::dot(d / length, way);
        if (align > bestAlign) {
            bestAlign = align;
            best = face;
        }
    }
    // The same neighbour as last time keeps its preview, so the layer is not worked out again on
    // each call.
    if (best == nullptr || best == aimed.Get())
        return;
    ClearPreview();
    // Must follow ClearPreview, which resets `aimed`.
    aimed = best;
    // The layer as the cube would choose it, and each of its tiles' way round.
    const Transform& root = cube->transform();
    // Measured in the cube's own space, so the choice does not depend on how the planet is turned.
    const Vector3 swipe = root.InverseTransformDirection(best->transform().position() - t.position());
    const CubeMotion::SliceChoice choice = CubeMotion::ChooseSlice(root.InverseTransformPoint(t.position()), swipe);
    const Transform* cubelet = t.parent();
    if (cubelet == nullptr)
        return;
    // The layer is read from the cubelet's centre, not the tile's, so all tiles of one cubelet
    // agree. Rounding absorbs small drift: 0.9998 still counts as layer 1.
    const int layer = static_cast<int>(std::lround(root.InverseTransformPoint(cubelet->position())[choice.axis]));
    Vector3 axis(0.0f);
    axis[choice.axis] = static_cast<float>(choice.direction);
    for (GameObject* face : GameObject::FindGameObjectsWithTag("Face")) {
        const Transform* c = face->transform().parent();
        if (c == nullptr || std::lround(root.InverseTransformPoint(c->position())[choice.axis]) != layer)
            continue;
        GameObject& overlay = Overlay(*face, layerLight);
        overlay.SetActive(true);
        // Remembered so that ClearPreview can switch off exactly these tiles.
        preview.emplace_back(face);
        // A positive quarter turn about the axis moves a point r along axis × r.
        const Vector3 local = root.InverseTransformPoint(face->transform().position());
        // For an axis of +y, a tile at +z gets y × z = +x, so its arrow points towards +x.
        const Vector3 motion = root.TransformDirection(glm::cross(axis, local));
        const Vector3 along = OnPlane(motion, face->transform().up());
        Transform* arrow = overlay.transform().Find("Arrow");
        if (arrow == nullptr)
            continue;
        // A tile centred on the turning axis only spins in place: its cross product is zero, there
        // is no direction to look along, and its arrow stays hidden.
        arrow->gameObject().SetActive(glm::length(along) > 1e-3f);
        if (glm::length(along) > 1e-3f)
            arrow->SetRotation(Rotation::LookRotation(Vec3::Normalized(along), face->transform().up()));
    }
}

// Resetting `aimed` matters as much as hiding the lights: otherwise aiming at the same neighbour
// again would count as unchanged and show nothing.
void PressFeedback::ClearPreview()
{
    for (const Ref<GameObject>& face : preview)
        SetOverlay(face.Get(), layerLight, false);
    preview.clear();
    aimed.Reset();
}

// The light goes off before `lit` is reset, because `lit` is the only record of which tile carries
// it.
void PressFeedback::Released()
{
    SetOverlay(lit.Get(), pressLight, false);
    lit.Reset();
    ClearPreview();
}

// Marks each tile whose destination the player can walk to now, leaving out the tile they stand
// on. The result is a snapshot: a later twist does not update the marks until this is called
// again, and Update removes them when the time runs out.
void PressFeedback::ShowReachable()
{
    ClearReachable();
    const Player* player = Player::basePlayer.Get();
    if (player == nullptr)
        return;
    const Transform* walk = player->transform().parent();
    // The player's tile is taken to be two levels above the player in the hierarchy; with fewer
    // levels no tile is left out.
    const GameObject* own = walk != nullptr && walk->parent() != nullptr ? &walk->parent()->gameObject() : nullptr;
    for (GameObject* face : GameObject::FindGameObjectsWithTag("Face")) {
        // The destination is the first child of the tile's first child, and it counts only with
        // the right tag.
        const Transform* part = face->transform().childCount() > 0 ? face->transform().GetChild(0) : nullptr;
        const Transform* target = part != nullptr && part->childCount() > 0 ? part->GetChild(0) : nullptr;
        if (face == own || target == nullptr || !target->CompareTag("tileDestination"))
            continue;
        NavMeshPath path;
        // A partial path, which stops short of the target, does not count as reachable.
        if (NavMesh::CalculatePath(player->transform().position(), target->position(), NavMesh::AllAreas, path) &&
            path.status == NavMeshPathStatus::PathComplete) {
            SetOverlay(face, reachMark, true);
            reachable.emplace_back(face);
        }
    }
    reachableLeft = reachableSeconds;
}

// Leaves the countdown alone; if it is still running, its later call here finds an empty list and
// does nothing.
void PressFeedback::ClearReachable()
{
    for (const Ref<GameObject>& face : reachable)
        SetOverlay(face.Get(), reachMark, false);
    reachable.clear();
}

void PressFeedback::Update()
{
    // The outer test lets the marks be cleared once, on the frame the countdown crosses zero,
    // instead of on every frame afterwards.
    if (reachableLeft > 0.0f) {
        reachableLeft -= Time::deltaTime;
        if (reachableLeft <= 0.0f)
            ClearReachable();
    }
}

// Update does not run while the component is disabled, so marks left on would never time out;
// everything is switched off here and the countdown is zeroed.
void PressFeedback::OnDisable()
{
    Released();
    ClearReachable();
    reachableLeft = 0.0f;
}
