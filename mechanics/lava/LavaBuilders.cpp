// Building the Lava planet's devices: their behaviours wired to their looks.
#include "mechanics/lava/LavaBuilders.h"

#include "mechanics/lava/AsteroidTileFall.h"
#include "mechanics/lava/CameraShakeEffect.h"
#include "mechanics/lava/LavaAnimationEvents.h"
#include "mechanics/lava/LavaFlood.h"
#include "mechanics/lava/LavaLooks.h"
#include "mechanics/lava/LavaMechanic.h"
#include "mechanics/lava/LavaWalkGate.h"
#include "mechanics/lava/RandomLavaTile.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavPiece.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"

namespace LavaBuilders {
namespace {

// The walk target's height above the face (LevelBuilder puts it there).
constexpr float destinationLift = 0.15f;

bool IsRoadPiece(const GameObject& o) { return o.GetComponent<NavPiece>() != nullptr; }

// Puts `child` of a tile's walkable part right after the walk target (or `after`, when the part
// has one): the second child, or the third, once the astronaut standing there has gone — it
// always takes the first place of the tile it stands on.
void PlaceAfter(Transform& walk, GameObject& child, const char* after)
{
    int at = -1;
    for (int i = 0; i < walk.childCount(); ++i) {
        const GameObject& c = walk.GetChild(i)->gameObject();
        if (c.CompareTag("tileDestination") || c.name == "noDestination" || (after != nullptr && c.name == after))
            at = i;
    }
    child.transform().SetSiblingIndex(at + 1);
}

// Every tile of the level can be flooded once it is carried beside a volcano: each gets a gate
// (the second child of its walkable part, which the volcano switches) and its own lava.
void FloodableTile(GameObject& face)
{
    if (face.transform().childCount() == 0)
        return;
    Transform& walk = *face.transform().GetChild(0);
    if (walk.Find("LavaGate") != nullptr)
        return;
    GameObject& gate = GameObject::Create("LavaGate", &walk);
    gate.AddComponent<LavaWalkGate>();
    PlaceAfter(walk, gate, nullptr);  // before anything the tile carries (a star, an asteroid's rock)
    GameObject& floodObject = GameObject::Create("LavaFlood", &walk);
    // The walkable part stands at the face's surface; the walk target is lifted above it.
    LavaLooks::CreateLavaPool(floodObject.transform());
    Animator& anim = floodObject.AddComponent<Animator>();
    anim.SetController(LavaLooks::LavaPoolController());
    LavaFlood& flood = floodObject.AddComponent<LavaFlood>();
    flood.anim = &anim;
    GameObject* heat =
        floodObject.transform().Find("LavaHeat") ? &floodObject.transform().Find("LavaHeat")->gameObject() : nullptr;
    flood.triggerObject = heat;
    floodObject.AddComponent<LavaAnimationEvents>().triggerObject = heat;
}

void FloodableCube(Transform& cubeRoot)
{
    for (int c = 0; c < cubeRoot.childCount(); ++c) {
        Transform& cubelet = *cubeRoot.GetChild(c);
        for (int f = 0; f < cubelet.childCount(); ++f)
            if (cubelet.GetChild(f)->CompareTag("Face"))
                FloodableTile(cubelet.GetChild(f)->gameObject());
    }
}

// The level's camera carries the shake (one per scene).
void ShakeableCamera()
{
    if (CameraShakeEffect::instance.Get() != nullptr)
        return;
    if (Camera* camera = Camera::Main())
        camera->gameObject().AddComponent<CameraShakeEffect>();
}

GameObject* FaceNamed(Transform& cubeRoot, const std::string& name)
{
    for (int c = 0; c < cubeRoot.childCount(); ++c) {
        Transform& cubelet = *cubeRoot.GetChild(c);
        for (int f = 0; f < cubelet.childCount(); ++f)
            if (cubelet.GetChild(f)->CompareTag("Face") && cubelet.GetChild(f)->gameObject().name == name)
                return &cubelet.GetChild(f)->gameObject();
    }
    return nullptr;
}

Transform* CubeRootOf(GameObject& face)
{
    Transform* cubelet = face.transform().parent();
    return cubelet != nullptr ? cubelet->parent() : nullptr;
}

}  // namespace

Result<void> BuildVolcano(const DevicePlacement& at)
{
    Transform* cubeRoot = CubeRootOf(at.face);
    if (cubeRoot == nullptr)
        return Error{"the tile is not on a cube"};
    FloodableCube(*cubeRoot);
    ShakeableCamera();
    GameObject& volcanoObject = GameObject::Create("Volcano", &at.face.transform());
    LavaLooks::CreateVolcano(volcanoObject.transform());
    GameObject& eruption = LavaLooks::CreateEruption(volcanoObject.transform());
    AudioSource& source = volcanoObject.AddComponent<AudioSource>();
    source.playOnAwake = false;
    LavaMechanic& volcano = volcanoObject.AddComponent<LavaMechanic>();
    volcano.layerMask = 1 << LevelBuilder::tileLayer;
    volcano.ownEffect = at.walkPart.GetComponentInChildren<LavaFlood>(true);
    volcano.ownExplosion = &eruption;
    volcano.audioSourceVolcano = &source;
    volcano.volcanoExplosions = LavaLooks::EruptionSounds();
    return Ok();
}

Result<void> BuildRandomLava(const DevicePlacement& at)
{
    const DeviceValue* value = at.device.Find("group");
    const auto* group = value != nullptr ? std::get_if<std::vector<TileRef>>(value) : nullptr;
    Transform* cubeRoot = CubeRootOf(at.face);
    if (group == nullptr || group->size() != 4 || cubeRoot == nullptr)
        return Error{"the group needs its four tiles"};
    const DeviceValue* parameterValue = at.device.Find("parameter");
    const std::string* parameter = parameterValue != nullptr ? std::get_if<std::string>(parameterValue) : nullptr;
    GameObject& holder = GameObject::Create("RandomLava", &at.face.transform());
    RandomLavaTile& lava = holder.AddComponent<RandomLavaTile>();
    if (parameter != nullptr)
        lava.parameter = *parameter;
    const auto stones = LavaLooks::LavaStoneController(lava.parameter);
    for (size_t i = 0; i < 4; ++i) {
        GameObject* face = FaceNamed(*cubeRoot, TileRefText((*group)[i]));
        if (face == nullptr)
            return Error{"the group's tile " + TileRefText((*group)[i]) + " is not on the cube"};
        GameObject& stone = LavaLooks::CreateLavaStone(face->transform());
        Animator& anim = stone.AddComponent<Animator>();
        anim.SetController(stones);
        lava.animators[i] = &anim;
        lava.linkAngles[i] = &LavaLooks::CreateStepGlow(face->transform());
        // The tile's road is walkable only while the stone is down: the road's own piece goes off
        // the graph for good and a copy of it, the tile's link, is shown while lowered.
        GameObject* link = nullptr;
        for (int k = 0; k < face->transform().childCount() && link == nullptr; ++k) {
            GameObject& child = face->transform().GetChild(k)->gameObject();
            if (!IsRoadPiece(child))
                continue;
            NavPiece& road = *child.GetComponent<NavPiece>();
            GameObject& copy = GameObject::Create("LavaLink", &child.transform());
            NavPiece& piece = copy.AddComponent<NavPiece>();
            piece.shape = road.shape;
            piece.turn = road.turn;
            piece.SetEnabled(road.enabled());
            road.SetEnabled(false);
            link = &copy;
        }
        if (link == nullptr)  // a tile without a road: nothing to walk on, lowered or not
            link = &GameObject::Create("LavaLink", &face->transform());
        lava.links[i] = link;
    }
    for (size_t v = 0; v < 4; ++v) {
        GameObject& surface = GameObject::Create("LavaSurface" + std::to_string(v), &holder.transform());
        surface.SetActive(false);
        lava.navMeshes[v] = &surface;
    }
    return Ok();
}

Result<void> BuildAsteroidTile(const DevicePlacement& at)
{
    if (at.destination == nullptr)
        return Error{"the tile has no walk target to break away"};
    RegisterTemplates();
    GameObject& tile = at.walkPart;
    // The tile's rock and road belong to the part that breaks away (its second child), so they
    // go with it.
    GameObject& rock = LavaLooks::CreateAsteroidRock(tile.transform());
    PlaceAfter(tile.transform(), rock, "LavaGate");  // a volcano's gate keeps its place
    std::vector<Transform*> carried;
    for (int k = 0; k < at.face.transform().childCount(); ++k) {
        Transform* child = at.face.transform().GetChild(k);
        if (IsRoadPiece(child->gameObject()) || child->gameObject().name == "TilePlate")
            carried.push_back(child);
    }
    for (Transform* child : carried)
        child->SetParent(&rock.transform(), true);
    BoxCollider& volume = tile.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.center = Vector3(0.0f, destinationLift, 0.0f);
    volume.size = Vector3(0.3f);
    tile.AddComponent<AsteroidTileFall>();
    return Ok();
}

void RegisterTemplates() { LavaLooks::RegisterTemplates(); }

}  // namespace LavaBuilders
