// LevelBuilder: level files to level scenes.
#include "play/LevelBuilder.h"

#include "levels/CubeGeometry.h"
#include "levels/LevelValidator.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Templates.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavPiece.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "play/AgentLinkMover.h"
#include "play/CameraDepth.h"
#include "play/CharacterMovement.h"
#include "play/CubeMotion.h"
#include "play/EndCollider.h"
#include "play/FeddbackControl.h"
#include "play/GameController.h"
#include "play/Helmet2Animations.h"
#include "play/IdleSelecter.h"
#include "play/ItemModels.h"
#include "play/LevelHint.h"
#include "play/Loader.h"
#include "play/MainCameraInGame.h"
#include "play/Panels.h"
#include "play/PlayAnimations.h"
#include "play/Player.h"
#include "play/PlayerGadgets.h"
#include "play/PlayerInput.h"
#include "play/Ship.h"
#include "play/ShipControl.h"
#include "play/ShipEventTrigger.h"
#include "play/StarCollect.h"
#include "play/StarsOnShip.h"
#include "play/TilePlaces.h"
#include "play/TutorialHand.h"
#include "progression/LevelId.h"
#include "scenery/models/Models.h"

#include <cstdlib>
#include <fstream>
#include <map>

#ifndef CUBEHOARD_CONTENT_DIR
// Turns level files into playable scenes. Register installs a scene source that maps a scene name
// to a level id, loads the file through the validator and returns a builder: Build for a good
// file, BuildError for a rejected one. Build makes the controller, camera and light, then the
// cubelets with their tiles, and then what stands on the tiles. The Built maps, filled tile by
// tile, are how the later steps find their objects, so tiles have to come first. The device
// builder must be installed before a level with devices is built.
#define CUBEHOARD_CONTENT_DIR "content"
#endif

namespace {
// Being a function-local static, the string is constructed on first use, so a caller running
// during static initialisation still finds it ready.
std::string& ContentOverride()
{
    static std::string dir;
    return dir;
}

Vector3 V(const Int3& v) { return Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)); }

// The rotation whose +x, +y, +z are a face's east, outward normal and north.
Quaternion FaceFrame(const SlotInfo& slot) { return glm::quat_cast(glm::mat3(V(slot.east), V(slot.normal), V(slot.north))); }

// A negative code, meaning the name was not recognised, becomes the challenge type with value 0
// instead of stopping the build.
ChallengeType ChallengeFromName(const std::string& name)
{
    const int code = ChallengeTypeCode(name);
    return static_cast<ChallengeType>(code < 0 ? 0 : code);
}

// The camera of the planets: in front, above and to the right, so front, up and right show.
const Vector3 defaultCameraPosition{4.8f, 5.6f, -8.0f};

// A negative layer means "take the parent's", so children of a walk-layer object stay on that
// layer unless another is passed. Layer 0 counts as a real choice, which is why the trigger
// volumes pass it explicitly.
GameObject& Child(const std::string& name, Transform& parent, const std::string& tag = "Untagged", int layer = -1)
{
    GameObject& go = GameObject::Create(name, &parent);
    go.tag = tag;
    go.layer = layer >= 0 ? layer : parent.gameObject().layer;
    return go;
}

// Plain pointers to scene objects, used during one Build and not owned here. Looking a tile up
// with [] gives null when it has no entry, and also adds that null entry, so a key being present
// does not prove that the object exists.
struct Built {
    std::map<TileRef, GameObject*> faces;         // by the place each tile starts on
    std::map<TileRef, GameObject*> walkParts;     // the "Tile" child of each face
    std::map<TileRef, GameObject*> destinations;  // the "tileDestination" of each walkable face
};

// The slot starts empty and tests as false until SetDeviceBuilder fills it; BuildDevices checks
// that before calling through it.
LevelBuilder::DeviceBuilder& InstalledDeviceBuilder()
{
    static LevelBuilder::DeviceBuilder builder;
    return builder;
}

// Every device onto its tile; the first that cannot be built is the error.
Result<void> BuildDevices(Built& built, const LevelFile& level)
{
    // Checked before the builder, so a level without devices can be built with no device builder
    // installed.
    if (level.devices.empty())
        return Ok();
    if (!InstalledDeviceBuilder())
        return Error{"the level's devices cannot be built: no device builder is installed"};
    for (const LevelDevice& device : level.devices) {
        GameObject* face = built.faces[device.Tile()];
        GameObject* walk = built.walkParts[device.Tile()];
        if (face == nullptr || walk == nullptr)
            return Error{"the " + device.type + " stands on " + TileRefText(device.Tile()) + ", which is not on the cube"};
        // The last value is null when the device stands on a tile that is blocked or has no road,
        // since BuildTile records no destination there.
        Result<void> made =
            InstalledDeviceBuilder()(DevicePlacement{level, device, *face, *walk, built.destinations[device.Tile()]});
        // The builder's own message is wrapped with the device's type and tile. Devices placed
        // before the failing one stay in the scene.
        if (!made)
            return Error{"the " + device.type + " on " + TileRefText(device.Tile()) + " cannot be built: " + made.error()};
    }
    return Ok();
}

// Builds everything in the face's own frame, where +y points out of the cube, so the parts need
// only heights and not the side they are on. A slot the level does not list, or lists without a
// shape, gets decor instead of road, and blocked counts only where there is a road.
void BuildTile(Built& built, const LevelFile& level, const SlotInfo& slot, Transform& cubelet)
{
    const LevelTile* tile = level.FindTile(slot.ref);
    const bool road = tile != nullptr && tile->shape.has_value();
    const bool blocked = road && tile->blocked;

    GameObject& face = Child(TileRefText(slot.ref), cubelet, "Face", LevelBuilder::tileLayer);
    // A cubelet is one unit wide and centred on its position, so half a unit along the normal
    // reaches its surface: a normal of (0, 1, 0) gives (0, 0.5, 0).
    face.transform().localPosition = V(slot.normal) * 0.5f;
    face.transform().localRotation = FaceFrame(slot);
    // The pointer hits the tile's top: its centre is the face object's position. Thin, so that
    // at a cube edge the neighbouring face's box does not reach out to the edge and take the
    // presses on this tile's last strip.
    BoxCollider& hitBox = face.AddComponent<BoxCollider>();
    hitBox.size = Vector3(1.0f, 0.01f, 1.0f);
    // Half the thickness downwards, so the box runs from -0.01 to 0 and its top lies level with
    // the face.
    hitBox.center = Vector3(0.0f, -0.005f, 0.0f);
    built.faces[slot.ref] = &face;

    // First child: the walkable part, whose first child is the walk target when it can be walked to.
    GameObject& walk = Child("Tile", face.transform(), "Tile", LevelBuilder::walkLayer);
    built.walkParts[slot.ref] = &walk;
    if (road && !blocked) {
        GameObject& destination = Child("tileDestination", walk.transform(), "tileDestination", LevelBuilder::walkLayer);
        built.destinations[slot.ref] = &destination;
        destination.transform().localPosition = Vector3(0.0f, 0.15f, 0.0f);
        BoxCollider& volume = destination.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.size = Vector3(0.3f);
    } else {
        // Takes the place the walk target would have as a child. Nothing goes into the
        // destinations map, so looking this tile up there yields null.
        Child("noDestination", walk.transform(), "Untagged", LevelBuilder::walkLayer);
    }

    Models::CreateTilePlate(level.planet, &face.transform());
    if (road) {
        GameObject& piece = Models::CreateRoad(*tile->shape, level.planet, &face.transform());
        piece.name = RoadPieceName(*tile->shape);
        piece.transform().localPosition = Vec3::zero;
        // Turned as an object, so the drawn road and the graph's openings are one thing.
        piece.transform().localRotation = Rotation::Euler(0.0f, 90.0f * static_cast<float>(tile->turn), 0.0f);
        NavPiece& nav = piece.AddComponent<NavPiece>();
        nav.shape = *tile->shape;
        // The piece's own rotation already carries the tile's turn, for example 270 degrees for a
        // turn of 3. Setting it here as well would count the turn twice.
        nav.turn = 0;
        if (blocked) {
            // A blocked road keeps its NavPiece with the shape filled in, merely disabled, and the
            // barrier is drawn on the same face.
            nav.SetEnabled(false);
            GameObject& block = Models::CreateRoadBlock(level.planet, &face.transform());
            block.name = "RoadBlockade";
            block.tag = "RoadBlockade";
        }
    } else {
        // The decor number comes from the tile's place, so a tile looks the same on every build.
        // Row 2, column 1 on the face with value 3 gives 14 + 3 + 3 = 20.
        Models::CreateTileDecor(level.planet, slot.ref.row * 7 + slot.ref.col * 3 + static_cast<int>(slot.ref.face),
                                &face.transform());
    }
}

// The star hangs under the tile's walkable part and so is carried along when its cubelet turns. A
// star on a place that was not built is skipped silently.
void BuildStar(Built& built, const LevelStar& star)
{
    GameObject* walk = built.walkParts[star.at];
    if (walk == nullptr)
        return;
    GameObject& holder = Child("Star", walk->transform());
    const bool high = star.kind == StarKind::High;
    GameObject& volume =
        Child(high ? "StarColliderHigh" : "StarCollider", holder.transform(), high ? "StarColliderHigh" : "StarCollider", 0);
    // With the radius of 0.3, a low star's trigger covers heights -0.05 to 0.55 and a high one's
    // 0.25 to 0.85, so the two ranges overlap between 0.25 and 0.55.
    volume.transform().localPosition = Vector3(0.0f, high ? 0.55f : 0.25f, 0.0f);
    SphereCollider& sphere = volume.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 0.3f;
    GameObject& model = Models::CreateStar(&volume.transform());
    // Taps get a box of their own on the standing layer, which leaves the trigger sphere on layer
    // 0 for contact.
    LevelBuilder::AddTapVolume(volume, Vector3(0.4f), Vec3::zero);
    Animator& anim = model.AddComponent<Animator>();
    anim.SetController(PlayAnimations::Star());
    GameObject& glow = Child("Particles", volume.transform());
    ParticleSystem& particles = glow.AddComponent<ParticleSystem>();
    particles.rateOverTime = 3.0f;
    particles.startColor = Color(1.0f, 0.85f, 0.3f, 1.0f);
    GameObject& burst = Models::CreateStarBurst(&volume.transform());
    burst.SetActive(false);
    StarCollect& collect = volume.AddComponent<StarCollect>();
    collect.starAnimator = &anim;
    collect.particles = &particles;
    collect.particlesPositive = &burst;
}

// Both the ship's tile and the flag's tile are looked up before anything is made, so if either is
// absent the level gets neither object.
void BuildShip(Built& built, const LevelFile& level)
{
    GameObject* tileFace = built.faces[level.ship.at];
    GameObject* flagFace = built.faces[level.ship.flag];
    if (tileFace == nullptr || flagFace == nullptr)
        return;
    GameObject& flag = Child("BaseRocketEnd", flagFace->transform());
    GameObject& pole = Models::CreateMeshObject(
        "FlagPole", std::make_shared<Mesh>(MeshBuilder::Cylinder(0.02f, 0.5f, Color(0.85f, 0.85f, 0.9f))),
        Models::LitMaterial("FlagPole", Color(0.85f, 0.85f, 0.9f)), &flag.transform());
    pole.transform().localPosition = Vector3(0.35f, 0.25f, 0.35f);
    GameObject& cloth = Models::CreateMeshObject(
        "Flag",
        std::make_shared<Mesh>(MeshBuilder::Box(Vector3(0.18f, 0.12f, 0.01f), Models::PlanetPalette(level.planet).accent)),
        Models::LitMaterial("Flag", Models::PlanetPalette(level.planet).accent), &flag.transform());
    cloth.transform().localPosition = Vector3(0.44f, 0.44f, 0.35f);

    GameObject& shipObject = Child("Ship", tileFace->transform());
    // Child order matters: the placement first (its model's first child is the seat).
    GameObject& placement = Child("ShipPlacement", shipObject.transform());
    Animator& shipAnim = placement.AddComponent<Animator>();
    // Beside the ship's animator, whose launch events it forwards to the model.
    placement.AddComponent<ShipEventTrigger>();
    shipAnim.SetController(PlayAnimations::Ship());
    // The rocket becomes the placement's first child, and DressShip makes the seat the rocket's
    // first child, so the seat is reached by taking the first child twice.
    ItemModels::DressShip(Models::CreateRocket(level.planet, &placement.transform()));

    GameObject& endAnimation = Child("EndAnimation", shipObject.transform(), "EndAnimation", 0);
    endAnimation.transform().localPosition = Vector3(0.0f, 0.3f, 0.0f);
    SphereCollider& endVolume = endAnimation.AddComponent<SphereCollider>();
    endVolume.isTrigger = true;
    // Centred 0.3 above the tile, this trigger reaches from the surface up to 0.6, where a walking
    // astronaut touches it.
    endVolume.radius = 0.3f;

    // Reached only by the jump into the seat, never by walking on the tile.
    GameObject& arrival = Child("EndCollider", shipObject.transform(), "Untagged", 0);
    arrival.transform().localPosition = Vector3(0.0f, 1.0f, 0.0f);
    SphereCollider& arrivalVolume = arrival.AddComponent<SphereCollider>();
    arrivalVolume.isTrigger = true;
    // The sphere covers heights 0.85 to 1.15, above the capsule of an astronaut standing on the
    // tile, which ends at 0.5.
    arrivalVolume.radius = 0.15f;
    arrival.AddComponent<EndCollider>();

    GameObject& starContent = Child("StarContent", shipObject.transform());
    starContent.transform().localPosition = Vector3(0.0f, 1.45f, 0.0f);
    GameObject& blockade = Models::CreateRoadBlock(level.planet, &shipObject.transform());
    blockade.name = "ShipBlockade";

    // On the ship's object, not its model: an equipped ship replaces the model.
    LevelBuilder::AddTapVolume(shipObject, Vector3(0.6f, 1.3f, 0.6f), Vector3(0.0f, 0.65f, 0.0f));
    Ship& ship = shipObject.AddComponent<Ship>();
    ship.shipPlacement = &placement;
    ship.blockade = &blockade;
    StarsOnShip& starsOnShip = shipObject.AddComponent<StarsOnShip>();
    starsOnShip.starContent = &starContent.transform();
}

void BuildAstronaut(Built& built, const LevelFile& level)
{
    GameObject* walk = built.walkParts[level.astronaut];
    if (walk == nullptr)
        return;
    GameObject& astronaut = Child("BasePlayer", walk->transform(), "Player", LevelBuilder::characterLayer);
    // The start tile's walkable part already holds its walk target, so until the astronaut leaves
    // it he is the first child and the target comes second.
    astronaut.transform().SetAsFirstSibling();
    astronaut.transform().localPosition = Vector3(0.0f, 0.0f, 0.0f);
    // The walkable part's parent is the face, whose +y is the outward normal. Taking its position
    // and rotation stands the astronaut upright on whichever side of the cube he starts.
    astronaut.transform().SetPosition(walk->transform().parent()->position());
    astronaut.transform().SetRotation(walk->transform().parent()->rotation());

    // The model is a child of the moving object, so its look can be changed without touching the
    // agent, collider and scripts added to the parent below.
    ItemModels::DressAstronaut(Models::CreateAstronaut(&astronaut.transform()));
    GameObject& marker = Models::CreateTapMarker(Color(0.4f, 0.9f, 1.0f), &astronaut.transform());
    marker.name = "Selection";
    marker.SetActive(false);
    GameObject& dust = Child("WalkDust", astronaut.transform());
    ParticleSystem& dustParticles = dust.AddComponent<ParticleSystem>();
    // Off at the start, unlike the glow of the stars, because a standing astronaut raises no dust.
    dustParticles.playOnAwake = false;
    dustParticles.rateOverTime = 12.0f;
    dustParticles.startColor = Color(0.8f, 0.8f, 0.85f, 0.6f);

    astronaut.AddComponent<Rigidbody>();
    CapsuleCollider& capsule = astronaut.AddComponent<CapsuleCollider>();
    capsule.radius = 0.12f;
    capsule.height = 0.5f;
    // Half of the height, so the capsule spans 0 to 0.5 and its lower end is at the astronaut's
    // feet.
    capsule.center = Vector3(0.0f, 0.25f, 0.0f);
    NavAgent& agent = astronaut.AddComponent<NavAgent>();
    agent.speed = level.settings.walkSpeed;
    agent.stoppingDistance = 0.0f;
    agent.baseOffset = 0.0f;
    Player& player = astronaut.AddComponent<Player>();
    player.startPlayer = true;
    CharacterMovement& movement = astronaut.AddComponent<CharacterMovement>();
    movement.rotSpeed = level.settings.rotSpeed;
    AgentLinkMover& link = astronaut.AddComponent<AgentLinkMover>();
    link.m_Method = OffMeshLinkMoveMethod::NormalSpeed;
    astronaut.AddComponent<PlayerGadgets>();
    astronaut.AddComponent<IdleSelecter>();
}

GameObject* HintObject(Built& built, const TutorialHint& hint)
{
    // Returns null for a hint without a tile and for a tile not on the cube. Testing with count
    // first keeps the lookup from adding an entry to the map.
    auto face = [&](const std::optional<TileRef>& at) { return at && built.faces.count(*at) ? built.faces[*at] : nullptr; };
    return &TutorialHand::BuildHint(hint, face(hint.tile), face(hint.to));
}

// Translates the file's tile references into face objects, keeping the steps in their order. The
// hint objects themselves are created here, along with the scene, not when their step begins.
std::vector<PlayerInputDataTutorial> BuildTutorial(Built& built, const LevelFile& level)
{
    std::vector<PlayerInputDataTutorial> steps;
    for (const TutorialStep& s : level.tutorial) {
        PlayerInputDataTutorial step;
        // Converted by number, so the file's enum and the play code's enum must give the same
        // values to the same inputs; a change to one has to be made in the other.
        step.inputType = static_cast<userInputType>(static_cast<int>(s.inputType));
        step.startDelaySeconds = s.startDelaySeconds;
        if (s.clickObject)
            step.clickObject = built.faces[*s.clickObject];
        for (const TutorialSwipe& sw : s.swipeObjects)
            step.swipeObjects.push_back({built.faces[sw.startObject], built.faces[sw.endObject]});
        for (const TutorialHint& hint : s.objectsToDisplay)
            step.objectsToDisplay.emplace_back(HintObject(built, hint));
        steps.push_back(std::move(step));
    }
    return steps;
}
}  // namespace

// The box sits on a child object so that it can have the standing layer while its parent keeps its
// own. The centre is measured from the standing object: the ship's height of 1.3 with a centre at
// 0.65 covers 0 to 1.3.
GameObject& LevelBuilder::AddTapVolume(GameObject& standing, const Vector3& size, const Vector3& centre)
{
    GameObject& volume = Child("TapVolume", standing.transform(), "Untagged", standingLayer);
    BoxCollider& box = volume.AddComponent<BoxCollider>();
    box.size = size;
    box.center = centre;
    return volume;
}

// Passing an empty string removes the override, and ContentDir goes back to its other sources.
void LevelBuilder::SetContentDir(const std::string& dir) { ContentOverride() = dir; }

void LevelBuilder::SetDeviceBuilder(DeviceBuilder builder) { InstalledDeviceBuilder() = std::move(builder); }

namespace {
// Unlike the device builder, this hook is optional: Build simply leaves the step out while the
// slot is empty.
LevelBuilder::LevelDresser& InstalledDresser()
{
    static LevelBuilder::LevelDresser dresser;
    return dresser;
}
}  // namespace

void LevelBuilder::SetDresser(LevelDresser dresser) { InstalledDresser() = std::move(dresser); }

// The override wins, then a non-empty environment variable, then the directory compiled in. It is
// worked out on each call, so a change applies from the next path that is asked for.
std::string LevelBuilder::ContentDir()
{
    if (!ContentOverride().empty())
        return ContentOverride();
    if (const char* env = std::getenv("CUBEHOARD_CONTENT_DIR"); env != nullptr && *env != '\0')
        return env;
    return CUBEHOARD_CONTENT_DIR;
}

// With the content directory "content", level 12 gives content/levels/12.json.
std::string LevelBuilder::LevelPath(int levelId) { return ContentDir() + "/levels/" + std::to_string(levelId) + ".json"; }

Result<LevelFile> LevelBuilder::Load(const std::string& path)
{
    const LevelCheck check = LevelValidator::CheckFile(path);
    // A single issue rejects the file, even if a level could be read from it, so Build receives
    // only levels that passed the validator.
    if (!check.issues.empty() || !check.level) {
        std::string text;
        for (const LevelIssue& issue : check.issues)
            text += (text.empty() ? "" : "\n") + FormatLevelIssue(path, issue);
        // Covers a check that returns neither a level nor an issue, which would otherwise produce
        // an error with no text.
        if (text.empty())
            text = path + ": the level file could not be read";
        return Error{text};
    }
    return *check.level;
}

// Registers functions that fill a root object when a template is used; no objects are made here.
// ItemModels::Install keeps lookups already in place, so a second call does not displace them.
void LevelBuilder::RegisterTemplates()
{
    ItemModels::Install();
    Templates::Register("Feedback", [](GameObject& root) {
        FeddbackControl& control = root.AddComponent<FeddbackControl>();
        GameObject& positive = Models::CreateTapMarker(Color(0.45f, 0.95f, 0.45f), &root.transform());
        positive.name = "Positive";
        // Both markers start hidden, and the control is given pointers to them so that it can show
        // the one it needs.
        positive.SetActive(false);
        GameObject& negative = Models::CreateTapMarker(Color(1.0f, 0.35f, 0.3f), &root.transform());
        negative.name = "Negative";
        negative.SetActive(false);
        control.positive = &positive;
        control.negative = &negative;
    });
    Templates::Register("Seeker", [](GameObject& root) { Models::CreateTapMarker(Color(1, 1, 1, 0.8f), &root.transform()); });
    Templates::Register("SeekerTwist",
                        [](GameObject& root) { Models::CreateTapMarker(Color(1.0f, 0.85f, 0.3f), &root.transform()); });
    Templates::Register("ShipStarIcon", [](GameObject& root) {
        GameObject& lit = Models::CreateStar(&root.transform());
        lit.name = "Lit";
        lit.transform().localScale = Vector3(0.4f);
        lit.SetActive(false);
    });
}

void LevelBuilder::Register()
{
    RegisterTemplates();
    SceneManager::SetSceneSource([](const std::string& name) -> Result<SceneBuilder> {
        // An id of 0 means the name is not a level's, and the source answers with an error instead
        // of a builder.
        const int levelId = LevelId::FromSceneName(name);
        if (levelId == 0)
            return Error{"no scene named \"" + name + "\""};
        const std::string path = LevelPath(levelId);
        // An absent file makes the scene request itself fail. A file that exists but is rejected
        // further down still yields a scene, whose builder reports the reason and returns to the
        // menu.
        if (!std::ifstream(path).good())
            return Error{"no level file " + path + " for scene \"" + name + "\""};
        Result<LevelFile> level = Load(path);
        if (!level) {
            const std::string message = level.error();
            return SceneBuilder([message](Scene& scene) { BuildError(scene, message); });
        }
        LevelFile file = std::move(level).value();
        // The lambda holds its own copy of the level, because the builder runs after this
        // function's local variables are gone.
        return SceneBuilder([file](Scene& scene) { Build(scene, file); });
    });
}

// Serves both a file rejected by Load and a Build that fails at its devices. The log is written
// first, so the message is kept even where no error panel exists, and the menu is loaded in either
// case.
void LevelBuilder::BuildError(Scene& /*scene*/, const std::string& message)
{
    Log::Error("The level cannot be played:\n" + message);
    if (Panels::ErrorPanel* dialog = Panels::ErrorPanel::Instance())
        dialog->ShowError(message);
    else
        Log::Warning("ErrorModal: none in this scene; the level's error is only in the log");
    Loader::LoadMenu();
}

void LevelBuilder::Build(Scene& scene, const LevelFile& level)
{
    // Allows Build to be called without Register. "Feedback" stands for the whole set, since
    // RegisterTemplates registers all the templates together.
    if (!Templates::Has("Feedback"))
        RegisterTemplates();
    const CubeGeometry geometry(level.size);
    Built built;

    // The controller and the input, stopped until the countdown ends.
    GameObject& controllerObject = GameObject::Create("GameController");
    controllerObject.tag = "GameController";
    GameController& controller = controllerObject.AddComponent<GameController>();
    for (const LevelChallenge& c : level.challenges)
        controller.mission.challenges.push_back({ChallengeFromName(c.requirementType), c.value, c.expReward});
    // The -1 for a level without a solution keeps it apart from a solution that needs 0 twists.
    controller.par = level.solution ? level.solution->twists : -1;
    PlayerInput& input = controllerObject.AddComponent<PlayerInput>();
    input.minSwipe = level.settings.minSwipe;
    input.doubleTapTime = level.settings.doubleTapTime;
    input.blockRot = level.settings.blockRot;
    LevelHint& hint = controllerObject.AddComponent<LevelHint>();
    hint.cubeSize = level.size;
    if (level.solution)
        hint.solution = level.solution->actions;

    // The camera and the light.
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    MainCameraInGame& placement = cameraObject.AddComponent<MainCameraInGame>();
    // Planets 1 to 5 all get the same default position; a level departs from it through the
    // override set below.
    for (int planet = 1; planet <= 5; ++planet)
        placement.cameraPosByPlanetId.push_back({planet, defaultCameraPosition});
    if (level.settings.camera) {
        const auto& c = *level.settings.camera;
        placement.manualOverWrite = Vector3(c[0], c[1], c[2]);
    } else if (level.size != 3) {
        // Moves the camera along the same line in proportion to the cube, keeping the viewing
        // angle. Size 2 gives about (3.2, 3.73, -5.33). A camera in the level's settings takes
        // precedence, and size 3 uses the default unchanged.
        placement.manualOverWrite = defaultCameraPosition * (static_cast<float>(level.size) / 3.0f);
    }
    cameraObject.AddComponent<CameraDepth>();
    // Placed where MainCameraInGame will put it, looking at the planet's centre.
    cameraObject.transform().SetPosition(placement.ChoosePosition(level.id, defaultCameraPosition));
    cameraObject.transform().LookAt(Vec3::zero);
    Models::ApplyPlanetLook(level.planet, camera);
    GameObject& sun = GameObject::Create("Sun");
    sun.AddComponent<Light>();
    sun.transform().SetEulerAngles(Vector3(50.0f, -30.0f, 0.0f));

    // The pivot turns the whole planet; the cube root under it turns slices.
    GameObject& pivot = GameObject::Create("Pivot");
    // Two nested objects keep the two kinds of turning apart: a turn of the pivot carries the root
    // and everything below it, without changing the cubelets' places within the root.
    GameObject& cubeRoot = Child("BaseCube", pivot.transform(), "BaseCube");
    Models::CreatePlanetCore(level.planet, level.size, &cubeRoot.transform());
    std::map<std::tuple<int, int, int>, GameObject*> cubelets;
    for (int i = 0; i < geometry.SlotCount(); ++i) {
        const SlotInfo& slot = geometry.Slot(i);
        const auto key = std::make_tuple(slot.cubelet.x, slot.cubelet.y, slot.cubelet.z);
        // A reference into the map, so the assignment below stores the new cubelet. The first slot
        // of a cubelet creates it and later slots reuse it: a corner with three outer faces is
        // made once and gets three tiles.
        GameObject*& cubelet = cubelets[key];
        if (cubelet == nullptr) {
            cubelet = &Child("Cube", cubeRoot.transform(), "Cube");
            cubelet->transform().localPosition = V(slot.cubelet);
            Models::CreateCubelet(level.planet, &cubelet->transform());
        }
        BuildTile(built, level, slot, cubelet->transform());
    }
    for (const LevelStar& star : level.stars)
        BuildStar(built, star);
    BuildShip(built, level);
    BuildAstronaut(built, level);
    // A device that cannot be built ends the level here: the error is reported, the menu is
    // loaded, and the cube gets neither its tutorial nor its CubeMotion.
    if (Result<void> devices = BuildDevices(built, level); !devices) {
        BuildError(scene, devices.error());
        return;
    }
    // Has to follow the tile loop, since the steps point at face objects from the maps.
    input.playerInputTutorial = BuildTutorial(built, level);

    CubeMotion& cube = cubeRoot.AddComponent<CubeMotion>();
    cube.speed = level.settings.speed;
    cube.speedFocusAstornaut = level.settings.speedFocusAstornaut;
    cube.zRotSpeed = level.settings.zRotSpeed;
    cube.holdRotSpeed = level.settings.holdRotSpeed;
    cube.CubeRotationSpeed = level.settings.CubeRotationSpeed;
    if (InstalledDresser()) {
        // Null is passed on when no astronaut was built, so a dresser has to allow for that. It
        // runs last and finds the tiles, devices and cube settings already in place.
        Player* astronaut = cubeRoot.GetComponentInChildren<Player>(true);
        InstalledDresser()(level, cubeRoot.transform(), astronaut != nullptr ? &astronaut->gameObject() : nullptr);
    }
}
