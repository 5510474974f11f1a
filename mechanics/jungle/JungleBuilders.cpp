// The Jungle builders: each hangs its device's objects under the tile, so they ride along with
// twists and go with the level.
#include "mechanics/jungle/JungleBuilders.h"

#include "mechanics/AddBlueWalls.h"
#include "mechanics/jungle/AcidAnimChange.h"
#include "mechanics/jungle/AcidDecreaseMove.h"
#include "mechanics/jungle/AddSand.h"
#include "mechanics/jungle/FlyTrapEffect.h"
#include "mechanics/jungle/JungleLooks.h"
#include "mechanics/jungle/Portal.h"
#include "mechanics/jungle/PortalEffect.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "scenery/models/Models.h"

namespace JungleBuilders {
namespace {

// The walk target's height above the face (LevelBuilder puts it there).
constexpr float destinationLift = 0.15f;
const Color glowLive(0.4f, 1.0f, 0.7f, 0.9f);
const Color glowNoExit(1.0f, 0.35f, 0.25f, 0.9f);

template <typename T>
const T* Field(const LevelDevice& d, const char* name)
{
    // Gives null both for a missing field and for one holding another type. Nothing is converted:
    // an int value asked for as a double counts as absent.
    const DeviceValue* v = d.Find(name);
    return v != nullptr ? std::get_if<T>(v) : nullptr;
}

// The face's road piece ("MeshS" ...), which carries its piece of navigation.
GameObject* RoadPiece(GameObject& face)
{
    // Looks only at the face's direct children, trying the names in this order.
    for (const char* name : {"MeshS", "MeshC", "MeshT", "MeshX", "MeshD"})
        for (int i = 0; i < face.transform().childCount(); ++i)
            if (face.transform().GetChild(i)->gameObject().name == name)
                return &face.transform().GetChild(i)->gameObject();
    return nullptr;
}

// The face named `name` (faces bear the name of the place their tile starts on) below `t`.
GameObject* FindFace(Transform& t, const std::string& name)
{
    // Both the tag and the name must match, so another object that happens to share the name is
    // passed over. The search goes depth first and ends with null when nothing fits.
    if (t.CompareTag("Face") && t.gameObject().name == name)
        return &t.gameObject();
    for (int i = 0; i < t.childCount(); ++i)
        if (GameObject* found = FindFace(*t.GetChild(i), name))
            return found;
    return nullptr;
}

// The tile's turn in quarter turns, or 0 when the level has no such tile.
int TileTurn(const DevicePlacement& at)
{
    const LevelTile* tile = at.level.FindTile(at.device.Tile());
    return tile != nullptr ? tile->turn : 0;
}

// Quarter turns counted from north; "north" itself and any unknown word give 0.
int SideIndex(const std::string& side)
{
    if (side == "east")
        return 1;
    if (side == "south")
        return 2;
    if (side == "west")
        return 3;
    return 0;
}

// A trigger volume that ray casts pass through: neither the pointer nor a portal's exit test
// may take it for a tile.
BoxCollider& Volume(GameObject& owner, float size)
{
    // The layer is set on the whole owner object, not on the collider alone, so give a volume an
    // owner that ray casts may ignore.
    owner.layer = Physics::IgnoreRaycastLayer;
    BoxCollider& volume = owner.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = Vector3(size);
    return volume;
}

Result<void> BuildPortal(const DevicePlacement& at)
{
    // Checked before anything is created, so a refused portal leaves the tile as it was.
    if (at.destination == nullptr)
        return Error{"a portal needs a walkable road under it"};
    // The portal owns the tile's walk target: the astronaut standing here is the portal's child.
    GameObject& portalObject = GameObject::Create("Portal", &at.walkPart.transform());
    // The portal goes ahead of the walk part's other children, and the target is likewise put
    // first under the portal before the looks are added.
    portalObject.transform().SetAsFirstSibling();
    portalObject.transform().localPosition = Vector3(0.0f, destinationLift, 0.0f);
    GameObject& target = *at.destination;
    // The portal object already carries the lift of 0.15, so the target moves in at local zero;
    // keeping its own offset as well would raise it twice.
    target.transform().SetParent(&portalObject.transform(), false);
    target.transform().SetAsFirstSibling();
    target.transform().localPosition = Vec3::zero;
    Volume(portalObject, 0.3f);

    // Lowers the ring back to the face by cancelling the portal's lift. The ring must be this
    // object's first child, because that child is moved up to the portal object further down.
    GameObject& look = GameObject::Create("PortalLook", &portalObject.transform());
    look.transform().localPosition = Vector3(0.0f, -destinationLift, 0.0f);
    JungleLooks::CreatePortalRing(look.transform());
    GameObject& block = Models::CreateRoadBlock(at.level.planet, &portalObject.transform());
    block.name = "RoadBlockade";
    block.tag = "RoadBlockade";
    block.transform().localPosition = Vector3(0.0f, -destinationLift, 0.0f);
    // Starts hidden, so the road is open until the blockade is activated.
    block.SetActive(false);

    Portal& portal = portalObject.AddComponent<Portal>();
    Animator& anim = portalObject.AddComponent<Animator>();
    anim.SetController(JungleLooks::PortalController());
    // The animator poses "PortalRing" below the portal object.
    look.transform().GetChild(0)->SetParent(&portalObject.transform(), true);
    portal.portalGate =
        &JungleLooks::Effect(portalObject.transform(), "PortalGate", Color(0.3f, 0.9f, 0.8f, 0.6f), 6.0f, true, -0.1f);
    portal.portalGate->playOnAwake = true;
    portal.portalSelection = &JungleLooks::Effect(portalObject.transform(), "PortalSelection", glowLive, 30.0f, true, -0.1f);
    portal.portalnotSelectable =
        &JungleLooks::Effect(portalObject.transform(), "PortalNotSelectable", glowNoExit, 20.0f, true, -0.1f);
    ParticleSystem& charge =
        JungleLooks::Effect(portalObject.transform(), "PortalSelected", Color(0.9f, 1.0f, 1.0f, 1.0f), 60.0f, true, -0.1f);
    charge.startSpeed = MinMax(0.8f, 1.4f);
    portal.portalSelectedEffect = &charge;
    ParticleSystem& implosion =
        JungleLooks::Effect(portalObject.transform(), "Implosion", Color(0.6f, 1.0f, 0.9f, 1.0f), 80.0f, false, -0.1f);
    implosion.gravityModifier = -0.1f;
    portal.implosion = &implosion;
    // This is null when the face has no road piece under one of the known names.
    portal.meshX = RoadPiece(at.face);
    portal.roadBlockade = &block;
    portal.tileDestination = &target;
    portal.sounds = {JungleLooks::PortalChosenSound(), JungleLooks::PortalCollapseSound(), JungleLooks::PortalChargeSound()};
    AudioSource& source = portalObject.AddComponent<AudioSource>();
    source.playOnAwake = false;
    portal.portalSoundSource = &source;
    // The limit is optional; without the field Portal keeps its own default.
    if (const int* limit = Field<int>(at.device, "travelLimit"))
        portal.travelLimit = *limit;
    return Ok();
}

// The pair works one way: gate A alone gets a trigger volume and the PortalEffect, while gate B is
// a ring and a beam to arrive at. Both failure checks come before the first object is created, so
// an error leaves neither gate behind.
Result<void> BuildPortalGate(const DevicePlacement& at)
{
    const TileRef* to = Field<TileRef>(at.device, "to");
    if (to == nullptr)
        return Error{"a gate pair needs its gate B (\"to\")"};
    // Gate B: on the walk part of its tile, tagged so gate A finds it.
    GameObject* faceB = FindFace(at.face.transform().root(), TileRefText(*to));
    // The child count matters because the next step takes the face's first child as its walk part.
    if (faceB == nullptr || faceB->transform().childCount() == 0)
        return Error{"gate B's tile " + TileRefText(*to) + " is not on the cube"};
    Transform& walkB = *faceB->transform().GetChild(0);
    GameObject& gateB = GameObject::Create("PortalB", &walkB);
    gateB.tag = "PortalBGate";
    JungleLooks::CreatePortalRing(gateB.transform());
    ParticleSystem& beamB = JungleLooks::Effect(gateB.transform(), "BeamB", glowLive, 40.0f, true, 0.05f);

    GameObject& gateA = GameObject::Create("PortalA", &at.walkPart.transform());
    gateA.transform().localPosition = Vector3(0.0f, 0.0f, 0.0f);
    JungleLooks::CreatePortalRing(gateA.transform());
    BoxCollider& volume = Volume(gateA, 0.3f);
    // Gate A stands at the walk part's origin, so the volume itself is raised to the walk target's
    // height. BuildPortal raises the whole object instead and needs no centre offset.
    volume.center = Vector3(0.0f, destinationLift, 0.0f);
    ParticleSystem& beamA = JungleLooks::Effect(gateA.transform(), "BeamA", glowLive, 40.0f, true, 0.05f);
    PortalEffect& effect = gateA.AddComponent<PortalEffect>();
    effect.portalB = &gateB;
    effect.portalTeleportA = &beamA;
    effect.portalTeleportB = &beamB;
    effect.gateB = &gateB;
    return Ok();
}

// The work is split over nested objects: the trap holds the reach and the behaviour, FlyTrapSide
// turns towards the chosen edge, and the holder stands 0.42 out from the middle with the plant and
// its animator.
Result<void> BuildFlyTrap(const DevicePlacement& at)
{
    GameObject& trap = GameObject::Create("FlyTrap", &at.face.transform());
    // The reach: the middle of the tile, where the astronaut stands.
    BoxCollider& reach = Volume(trap, 0.4f);
    reach.center = Vector3(0.0f, destinationLift, 0.0f);
    const std::string* side = Field<std::string>(at.device, "side");
    GameObject& beside = GameObject::Create("FlyTrapSide", &trap.transform());
    // The side is relative to the tile's road, so the tile's turn is added. A tile turned once
    // with side "west" gives 1 + 3 = 4 quarter turns, or 360 degrees, which points to the same
    // edge as an unturned tile's north.
    beside.transform().localRotation =
        Rotation::Euler(0.0f, 90.0f * static_cast<float>(TileTurn(at) + SideIndex(side != nullptr ? *side : "north")), 0.0f);
    GameObject& holder = GameObject::Create("FlyTrapHolder", &beside.transform());
    holder.transform().localPosition = Vector3(0.0f, 0.0f, 0.42f);
    // Facing the tile's middle.
    holder.transform().localRotation = Rotation::Euler(0.0f, 180.0f, 0.0f);
    JungleLooks::CreateFlyTrap(holder.transform());
    Animator& anim = holder.AddComponent<Animator>();
    anim.SetController(JungleLooks::FlyTrapController());
    FlyTrapEffect& effect = trap.AddComponent<FlyTrapEffect>();
    // FlyTrapEffect does not look for an animator itself, so it has to be handed the one on the
    // holder.
    effect.anim = &anim;
    // Without the field the trap keeps its default of 1.5 seconds.
    if (const double* seconds = Field<double>(at.device, "timeToBite"))
        effect.timeToBite = static_cast<float>(*seconds);
    return Ok();
}

Result<void> BuildAcid(const DevicePlacement& at)
{
    GameObject& acid = GameObject::Create("AcidTile", &at.face.transform());
    // Both acid behaviours sit on the same object as this volume, so one contact drives the twist
    // cost, the splash and the bubbling.
    BoxCollider& volume = Volume(acid, 0.3f);
    volume.center = Vector3(0.0f, destinationLift, 0.0f);
    JungleLooks::CreateAcidPool(acid.transform());
    ParticleSystem& splash =
        JungleLooks::Effect(acid.transform(), "AcidSplash", Color(0.6f, 1.0f, 0.2f, 0.9f), 50.0f, false, 0.05f);
    splash.gravityModifier = 0.3f;
    splash.startSpeed = MinMax(0.6f, 1.2f);
    Animator& anim = acid.AddComponent<Animator>();
    anim.SetController(JungleLooks::AcidController());
    // This behaviour finds its particle system among its children in Awake, which is why the
    // splash is created before it is added.
    acid.AddComponent<AcidDecreaseMove>();
    acid.AddComponent<AcidAnimChange>().anim = &anim;
    return Ok();
}

Result<void> BuildSand(const DevicePlacement& at)
{
    // A child of the face, beside the road piece whose navigation it switches.
    GameObject& sand = GameObject::Create("SandHeap", &at.face.transform());
    JungleLooks::CreateSandHeap(sand.transform());
    Animator& anim = sand.AddComponent<Animator>();
    anim.SetController(JungleLooks::SandController());
    AddSand& heap = sand.AddComponent<AddSand>();
    heap.anim = &anim;
    // The value is only read in AddSand::Start, so it has to be set while building; without the
    // field the heap starts raised.
    if (const bool* up = Field<bool>(at.device, "startUp"))
        heap.startUp = *up;
    return Ok();
}

Result<void> BuildBlueWalls(const DevicePlacement& at)
{
    // The shape is needed for the name below and the turn for the holder, so a tile without a road
    // is refused before anything is created.
    const LevelTile* tile = at.level.FindTile(at.device.Tile());
    if (tile == nullptr || !tile->shape)
        return Error{"blue walls need a road to follow"};
    // Indexed by the numeric value of the tile's shape, so the order here must follow that enum.
    // Reordering either one would give the walls the wrong shape letter.
    static const char* const shapeNames[] = {"S", "C", "T", "X", "D"};
    // The walls read their tile's shape from their grandparent's name.
    GameObject& white =
        GameObject::Create(std::string("WhiteTile") + shapeNames[static_cast<int>(*tile->shape)], &at.face.transform());
    // This level in between makes WhiteTile the grandparent of BlueWalls; attaching the walls
    // straight to WhiteTile would break the name lookup. It also carries the road's turn, so a
    // turn of 3 rotates all four walls by 270 degrees.
    GameObject& holder = GameObject::Create("Walls", &white.transform());
    holder.transform().localRotation = Rotation::Euler(0.0f, 90.0f * static_cast<float>(tile->turn), 0.0f);
    GameObject& walls = GameObject::Create("BlueWalls", &holder.transform());
    for (int i = 0; i < 4; ++i)
        JungleLooks::CreateBlueWall(walls.transform(), i);
    walls.AddComponent<AddBlueWalls>();
    return Ok();
}

}  // namespace

// The strings are the kind names a placement is looked up by. The builders are local to this file,
// so a new one stays unreachable until it is listed here.
std::vector<std::pair<std::string, DeviceBuilders::Builder>> All()
{
    return {
        {"portal", BuildPortal}, {"portalGate", BuildPortalGate}, {"flyTrap", BuildFlyTrap}, {"acidTile", BuildAcid},
        {"sand", BuildSand},     {"blueWalls", BuildBlueWalls},
    };
}

}  // namespace JungleBuilders
