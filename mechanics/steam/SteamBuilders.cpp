// SteamBuilders: models, volumes and behaviours of the Steam planet's devices on their tiles.
#include "mechanics/steam/SteamBuilders.h"

#include "mechanics/steam/CableConnector.h"
#include "mechanics/steam/LaserMovement.h"
#include "mechanics/steam/PathChanger.h"
#include "mechanics/steam/PowerGenerator.h"
#include "mechanics/steam/SolarPanelTurn.h"
#include "mechanics/steam/SteamElevator.h"
#include "mechanics/steam/SteamLooks.h"
#include "mechanics/steam/WallDeactivate.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavModifierVolume.h"
#include "platform/nav/RoadShape.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "scenery/models/Models.h"

namespace SteamBuilders {
namespace {

// The walk target's height above the face (LevelBuilder puts it there).
constexpr float destinationLift = 0.15f;
// The child names RoadPiece tries, in this order; the first one found on the face is taken as its
// road.
const char* const shapeNames[] = {"MeshS", "MeshC", "MeshT", "MeshX", "MeshD"};

// Reads one named field of a device. The result is null both when the field is absent and when it
// holds another type: std::get_if does not convert, so a value stored as int is not found by
// Field<double>. Callers use the null either to refuse the device or to leave a default in place.
template <typename T>
const T* Field(const LevelDevice& d, const char* name)
{
    const DeviceValue* v = d.Find(name);
    return v != nullptr ? std::get_if<T>(v) : nullptr;
}

// Numbers the sides clockwise from north, as SideMiddle expects, so 90 degrees times the number is
// also the turn about the vertical axis. A name other than the first three gives 3.
int Side(const std::string& name) { return name == "north" ? 0 : name == "east" ? 1 : name == "south" ? 2 : 3; }

// The tile's road piece ("MeshS" ...), or null on bare ground.
GameObject* RoadPiece(GameObject& face)
{
    for (const char* name : shapeNames)
        if (Transform* t = face.transform().Find(name))
            return &t->gameObject();
    return nullptr;
}

// Adds a box that reports overlaps without blocking movement. Size and centre are in the object's
// own space, so a scaled parent scales the volume too.
BoxCollider& Trigger(GameObject& go, const Vector3& size, const Vector3& centre = Vec3::zero)
{
    BoxCollider& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    box.center = centre;
    return box;
}

// A connector on the middle of `side`, touching the connector across that edge. Its own body, so
// two connectors report their contact; kept off the pointer's ray casts.
CableConnector& Connector(Transform& parent, int side, ConnectorType type)
{
    GameObject& go = GameObject::Create("Connector", &parent);
    go.layer = Physics::IgnoreRaycastLayer;
    go.transform().localPosition = SteamLooks::SideMiddle(side);
    // The box is centred on the tile's edge and reaches 0.08 past it, which is what lets it
    // overlap the connector of the neighbouring tile.
    Trigger(go, Vector3(0.16f));
    go.AddComponent<Rigidbody>();
    CableConnector& c = go.AddComponent<CableConnector>();
    c.type = type;
    c.sparks = &SteamLooks::CreateSparks(go.transform());
    return c;
}

// A road block that closes its tile while shown.
GameObject& Block(GameObject& face, int planet, const std::string& name)
{
    // The block is returned visible, and so closing its tile; a caller whose road starts open has
    // to hide it.
    GameObject& block = Models::CreateRoadBlock(planet, &face.transform());
    block.name = name;
    block.tag = "RoadBlockade";
    NavModifierVolume& closed = block.AddComponent<NavModifierVolume>();
    // Slightly smaller than the tile, 0.05 short of each edge, so the closed area does not spill
    // onto the neighbours.
    closed.size = Vector3(0.9f, 1.0f, 0.9f);
    return block;
}

Result<void> BuildGenerator(const DevicePlacement& at)
{
    // The generator is given its lamps as a template, so that template has to be registered by
    // now. Further generators repeat the call at no cost.
    SteamLooks::RegisterTemplates();
    GameObject& generator = SteamLooks::CreateGenerator(at.face.transform());
    generator.transform().localPosition = Vector3(0.22f, 0.0f, 0.22f);
    PowerGenerator& power = generator.AddComponent<PowerGenerator>();
    // Without this field PowerGenerator keeps its own default.
    if (const int* required = Field<int>(at.device, "connectionsRequired"))
        power.connectionsRequired = *required;
    if (const auto* outlets = Field<std::vector<std::string>>(at.device, "outlets"))
        for (const std::string& side : *outlets) {
            // Outlets hang from the face and not from the generator, which stands 0.22 off centre;
            // otherwise they would miss the middles of the tile's edges.
            CableConnector& outlet = Connector(at.face.transform(), Side(side), ConnectorType::Generator);
            power.connectors.emplace_back(&outlet);
        }
    GameObject& lamps = GameObject::Create("Lamps", &generator.transform());
    // Above the chimney, whose top is at 0.53. LampPlace spreads the lamps sideways from this
    // point.
    lamps.transform().localPosition = Vector3(0.0f, 0.62f, 0.0f);
    power.powerIndicatorContent = &lamps.transform();
    power.indicatorTemplate = SteamLooks::lampTemplate;
    AudioSource& hum = generator.AddComponent<AudioSource>();
    hum.playOnAwake = false;
    hum.loop = true;
    hum.clip = SteamLooks::HumSound();
    power.electricAudio = &hum;
    return Ok();
}

Result<void> BuildCable(const DevicePlacement& at)
{
    const auto* ends = Field<std::vector<std::string>>(at.device, "ends");
    // Checked before anything is created, so a refused cable leaves the tile as it was.
    if (ends == nullptr || ends->size() != 2 || (*ends)[0] == (*ends)[1])
        return Error{"a cable joins two different sides of its tile"};
    const int a = Side((*ends)[0]);
    const int b = Side((*ends)[1]);
    // CreateCable fills this in with the glowing copy of the cable, which starts hidden.
    GameObject* lit = nullptr;
    SteamLooks::CreateCable(at.face.transform(), a, b, lit);
    CableConnector& endA = Connector(at.face.transform(), a, ConnectorType::Cable);
    CableConnector& endB = Connector(at.face.transform(), b, ConnectorType::Cable);
    // Each end points to the other, so the cable has no fixed direction and either side can be the
    // one that is fed.
    endA.outgoingConnection = &endB;
    endB.outgoingConnection = &endA;
    // The whole piece glows when either end is lit.
    endA.visuals = lit;
    endB.visuals = lit;
    return Ok();
}

Result<void> BuildElevator(const DevicePlacement& at)
{
    const auto* socket = Field<std::string>(at.device, "socket");
    GameObject* road = RoadPiece(at.face);
    // Both are needed further down: the road is what gets hidden while the elevator blocks the
    // tile, and the socket says where the connector goes. Failing here leaves the tile unchanged.
    if (socket == nullptr || road == nullptr)
        return Error{"an elevator needs a road on its tile and a socket side"};
    GameObject& elevator = GameObject::Create("SteamElevator", &at.face.transform());
    // The platform is a child of the elevator and is the part that moves: the Animator sits on the
    // elevator and its clips set the position of the child called "Platform".
    GameObject& platform = SteamLooks::CreateElevator(elevator.transform());
    // The astronaut standing on it rides up with the deck.
    GameObject& ride = GameObject::Create("tileDestinationElevator", &platform.transform());
    ride.tag = "tileDestinationElevator";
    ride.layer = LevelBuilder::walkLayer;
    ride.transform().localPosition = Vector3(0.0f, destinationLift, 0.0f);
    Trigger(ride, Vector3(0.3f));
    // The deck's volume is the tile's walk target now. The tile's own stays as the place a tap
    // walks to, without its volume: an astronaut riding the deck down would otherwise meet it on
    // the way, be handed to the tile and be left standing in the air where they met, off the road.
    if (at.destination != nullptr)
        if (BoxCollider* volume = at.destination->GetComponent<BoxCollider>())
            volume->SetEnabled(false);
    GameObject& blockade = Block(at.face, at.level.planet, "ElevatorBlockade");
    // The deck starts down with the road open, so the block waits hidden until
    // SteamElevator::TriggerBlockade swaps it with the road piece.
    blockade.SetActive(false);
    Animator& anim = elevator.AddComponent<Animator>();
    anim.SetController(SteamLooks::ElevatorController());
    AudioSource& audio = elevator.AddComponent<AudioSource>();
    audio.playOnAwake = false;
    SteamElevator& e = elevator.AddComponent<SteamElevator>();
    e.anim = &anim;
    e.audio = &audio;
    e.roadBlockade = &blockade;
    // The road piece itself, whatever its shape; TriggerBlockade hides it when it shows the
    // blockade and the other way round.
    e.meshX = road;
    e.audioUp = SteamLooks::ElevatorUpSound();
    e.audioDown = SteamLooks::ElevatorDownSound();
    // The socket belongs to the elevator root and not to the platform. On the platform it would
    // rise with the deck and lose touch with the cable that feeds it.
    Connector(elevator.transform(), Side(*socket), ConnectorType::Consumer);
    return Ok();
}

Result<void> BuildButton(const DevicePlacement& at)
{
    GameObject& button = SteamLooks::CreateButton(at.face.transform());
    GameObject& volume = GameObject::Create("ButtonVolume", &button.transform());
    volume.layer = Physics::IgnoreRaycastLayer;
    // A 0.3 cube centred 0.15 up, so it stands on the face and reaches the height of the walk
    // target. The layer keeps it out of the pointer's ray casts.
    Trigger(volume, Vector3(0.3f), Vector3(0.0f, destinationLift, 0.0f));
    volume.AddComponent<WallDeactivate>();
    return Ok();
}

Result<void> BuildWhiteWall(const DevicePlacement& at)
{
    GameObject* road = RoadPiece(at.face);
    if (road == nullptr)
        return Error{"a white wall stands on a road"};
    // The wall's parent holds the cap; its grandparent, the face, holds the road piece.
    GameObject& holder = GameObject::Create("WhiteWallHolder", &at.face.transform());
    // Taking the road piece's turn sets the wall at the same angle to the road whichever way the
    // piece lies on its tile.
    holder.transform().localRotation = road->transform().localRotation;
    SteamLooks::CreateWallCap(holder.transform());
    GameObject& wall = SteamLooks::CreateWhiteWall(holder.transform());
    wall.tag = "WhiteWall";
    // Closed from the start, with or without a button to open it.
    road->SetActive(false);
    return Ok();
}

Result<void> BuildPathChanger(const DevicePlacement& at)
{
    const TileRef* entry = Field<TileRef>(at.device, "entryBlock");
    const TileRef* exit = Field<TileRef>(at.device, "exitBlock");
    // The faces are looked up by name, so both tiles have to exist in the scene before this device
    // is built. A missing field and a tile that is not found end in the same error.
    GameObject* entryFace = entry != nullptr ? GameObject::Find(TileRefText(*entry)) : nullptr;
    GameObject* exitFace = exit != nullptr ? GameObject::Find(TileRefText(*exit)) : nullptr;
    if (entryFace == nullptr || exitFace == nullptr)
        return Error{"the path changer's block tiles are not on the cube"};
    GameObject& gate = SteamLooks::CreateGate(at.face.transform());
    GameObject& volume = GameObject::Create("GateVolume", &gate.transform());
    volume.layer = Physics::IgnoreRaycastLayer;
    Trigger(volume, Vector3(0.3f), Vector3(0.0f, destinationLift, 0.0f));
    PathChanger& changer = volume.AddComponent<PathChanger>();
    // The blocks stand on the two named tiles, not on the gate's own. Entry keeps its block shown
    // and exit has its block hidden, so at the start the entry tile is closed and the exit tile
    // open.
    changer.EnteryBlocker = &Block(*entryFace, at.level.planet, "EntryBlocker");
    changer.ExitBlocker = &Block(*exitFace, at.level.planet, "ExitBlocker");
    changer.ExitBlocker->SetActive(false);
    return Ok();
}

Result<void> BuildLaser(const DevicePlacement& at)
{
    const auto* side = Field<std::string>(at.device, "side");
    // A laser with no side given stands on the north side.
    const int s = side != nullptr ? Side(*side) : 0;
    // The bank runs along the side; its local heights are in 1/40 of a tile, 0.25 above the face.
    constexpr float unit = 0.025f;
    GameObject& frame = GameObject::Create("LaserFrame", &at.face.transform());
    // At 0.45 from the middle the frame stays just inside its tile. The turn on the next line lays
    // its x axis, along which the beams and posts are placed, parallel to the side.
    frame.transform().localPosition = SteamLooks::SideMiddle(s) * 0.9f;
    frame.transform().localRotation = Rotation::Euler(0.0f, 90.0f * static_cast<float>(s), 0.0f);
    SteamLooks::CreateLaserPosts(frame.transform());
    GameObject& bank = GameObject::Create("LaserBank", &frame.transform());
    bank.transform().localPosition = Vector3(0.0f, 0.25f, 0.0f);
    // Everything below the bank is measured in these units: a local height of 8 is 0.2 above the
    // bank, or 0.45 above the face.
    bank.transform().localScale = Vector3(unit);
    // The length is divided by the unit to cancel the bank's scale: 0.9 / 0.025 is 36 units, which
    // shows as 0.9 of a tile. No heights are set here, so the three beams are created at the same
    // place.
    for (int k = 0; k < 3; ++k)
        SteamLooks::CreateLaserBeam(bank.transform(), 0.9f / unit);
    LaserMovement& lasers = bank.AddComponent<LaserMovement>();
    // Each of the four settings is optional, and one that is left out keeps the default in
    // LaserMovement.
    if (const int* v = Field<int>(at.device, "minHeight"))
        lasers.minHeight = *v;
    if (const int* v = Field<int>(at.device, "maxHeight"))
        lasers.maxHeight = *v;
    if (const double* v = Field<double>(at.device, "laserBlinkOn"))
        lasers.laserBlinkOn = static_cast<float>(*v);
    if (const double* v = Field<double>(at.device, "laserBlinkOff"))
        lasers.laserBlinkOff = static_cast<float>(*v);
    return Ok();
}

Result<void> BuildSolarPanels(const DevicePlacement& at)
{
    GameObject& stand = GameObject::Create("SolarStand", &at.face.transform());
    stand.transform().localPosition = Vector3(-0.3f, 0.0f, 0.3f);
    GameObject& post =
        Models::CreateMeshObject("Post", std::make_shared<Mesh>(MeshBuilder::Cylinder(0.02f, 0.3f, Color(0.3f, 0.3f, 0.33f))),
                                 Models::LitMaterial("Post", Color(0.3f, 0.3f, 0.33f)), &stand.transform());
    post.transform().localPosition = Vector3(0.0f, 0.15f, 0.0f);
    // The post stays outside this group because SolarPanelTurn turns each child of its own object.
    // The group's origin is 0.02 above the post's top at 0.3.
    GameObject& group = GameObject::Create("SolarPanels", &stand.transform());
    group.transform().localPosition = Vector3(0.0f, 0.32f, 0.0f);
    // Panels and motor come before SolarPanelTurn is added, since its Awake collects the children
    // and looks up the AudioSource. The panels are stacked 0.01 apart, and the lowest is the one
    // used for aiming.
    for (int k = 0; k < 3; ++k)
        SteamLooks::CreateSolarPanel(group.transform()).transform().localPosition = Vector3(0.0f, 0.01f * k, 0.0f);
    AudioSource& motor = group.AddComponent<AudioSource>();
    motor.playOnAwake = false;
    motor.loop = true;
    motor.clip = SteamLooks::MotorSound();
    SolarPanelTurn& turn = group.AddComponent<SolarPanelTurn>();
    // Set after the component is added, which is soon enough: Awake does not use speed or
    // maxAngle, only the later updates do.
    if (const double* v = Field<double>(at.device, "speed"))
        turn.speed = static_cast<float>(*v);
    if (const double* v = Field<double>(at.device, "maxAngle"))
        turn.maxAngle = static_cast<float>(*v);
    return Ok();
}

}  // namespace

// Pairs each device name with the function that builds it. The list is made on the first call and
// kept, so the returned reference stays valid while the program runs.
const std::vector<std::pair<std::string, Builder>>& All()
{
    static const std::vector<std::pair<std::string, Builder>> builders = {
        {"generator", BuildGenerator}, {"cable", BuildCable},
        {"elevator", BuildElevator},   {"floorButton", BuildButton},
        {"whiteWall", BuildWhiteWall}, {"pathChanger", BuildPathChanger},
        {"laser", BuildLaser},         {"solarPanels", BuildSolarPanels},
    };
    return builders;
}

}  // namespace SteamBuilders
