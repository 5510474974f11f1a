// LevelReplay: a finger on a fixed clock, playing a level through the real game code.
#include "play/LevelReplay.h"

#include "play/DeviceActivity.h"

#include "levels/LevelParser.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "play/CharacterMovement.h"
#include "play/CubeMotion.h"
#include "play/FeddbackControl.h"
#include "play/GameController.h"
#include "play/LevelBuilder.h"
#include "play/Loader.h"
#include "play/Panels.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "play/Ship.h"
#include "play/TilePlaces.h"

#include <algorithm>
#include <cmath>

namespace {
// Bits 8 and 9 together, 256 + 512 = 768. Characters are on layer 10 and so never block the
// replay's test rays.
constexpr int tileMask = 1 << LevelBuilder::tileLayer | 1 << LevelBuilder::standingLayer;
// A press can select a tile seen at up to this angle from its normal (the ray test decides).
constexpr float facingDegrees = 85.0f;
// Turning the planet to a tile goes on until the tile faces the camera this squarely.
constexpr float turnToDegrees = 45.0f;
// How far the finger goes in one frame while turning the planet (under the dizziness limit).
constexpr float dragStepPixels = 24.0f;

// Null when there is no player or it lacks the component; Walking turns that into false, so a
// missing astronaut counts as standing still.
CharacterMovement* Movement()
{
    Player* p = Player::basePlayer.Get();
    return p != nullptr ? p->GetComponent<CharacterMovement>() : nullptr;
}

bool Walking()
{
    const CharacterMovement* m = Movement();
    return m != nullptr && m->IsPlayerInMove();
}

bool Won()
{
    const GameController* gc = GameController::instance.Get();
    return gc != nullptr && gc->won;
}

std::string Text(const TileRef& t) { return TileRefText(t); }
}  // namespace

Camera* LevelReplay::MainCamera() { return Camera::Main(); }
GameController* LevelReplay::Controller() { return GameController::instance.Get(); }
CubeMotion* LevelReplay::Cube() { return CubeMotion::instance.Get(); }

Result<void> LevelReplay::Open(const std::string& path)
{
    // Loading comes before any reset: a file that cannot be read returns its error and leaves the
    // running level alone.
    Result<LevelFile> loaded = LevelBuilder::Load(path);
    if (!loaded)
        return Error{loaded.error()};
    return Open(loaded.value());
}

Result<void> LevelReplay::Open(const LevelFile& file)
{
    // Kept for the whole replay: place lookups need its size, DeviceUnderAstronaut its devices and
    // PlaySolution its stored actions.
    level = file;
    Engine::Reset();
    Input::Reset();
    DeviceActivity::moving = 0;
    // The Loader's record is kept: it is how the level learns its mission and start panel.
    Time::timeScale = 1.0f;
    fingerDown = false;
    clock = 0.0f;
    frames = 0;
    // Far enough in the past that the first TurnTo does not wait for the double-tap window: the
    // clock starts at 0, already beyond -100 plus the window.
    lastEmptyPress = -100.0f;
    notes.clear();
    // The hook runs after the resets but before seeding, so random numbers it draws do not shift
    // the level's own sequence.
    if (afterReset)
        afterReset();
    // A seed of 0 leaves the random generator as it is; any other value makes the run repeatable
    // in its random draws.
    if (seed != 0)
        Random::InitState(seed);
    LevelBuilder::RegisterTemplates();
    // The scene source captures its own copy of the level, so it can build again without relying
    // on this object still being alive or unchanged.
    const LevelFile copy = level;
    const std::string name = std::to_string(level.id);
    SceneManager::RegisterScene(name, [copy](Scene& scene) { LevelBuilder::Build(scene, copy); });
    SceneManager::LoadScene(name);
    // The load is judged only after one frame has run. The check below wants both the expected
    // scene name and a controller.
    Frame();
    if (SceneManager::GetActiveScene().name() != name || Controller() == nullptr)
        return Error{"the level scene \"" + name + "\" did not load"};
    return Ok();
}

void LevelReplay::InjectFinger(const ReplayFinger& finger)
{
    Input::BeginFrame();
    // The order of these tests matters. Press and Release both pass down as true, so a test of
    // down first would turn them into plain moves. With none of the flags set, no touch event is
    // sent and only the mouse state is updated.
    if (finger.began)
        Input::TouchDown(0, finger.screen);
    else if (finger.ended)
        Input::TouchUp(0, finger.screen);
    else if (finger.down)
        Input::TouchMove(0, finger.screen);
    // A touch screen reports its first finger as the primary button too.
    Input::mousePosition = finger.screen;
    // On the release frame down is still true, so ended must be tested as well for the button to
    // go up together with the touch.
    Input::SetMouseButton(0, finger.down && !finger.ended);
}

// The one place where replay time passes. Press, MoveTo, Release and Frame each come through here
// and cost exactly one frame, which keeps clock, frames and the camera check in step with the
// game.
void LevelReplay::HoldFinger(bool down, const Vector2& screen, bool began, bool ended)
{
    const ReplayFinger finger{screen, down, began, ended};
    // A release arrives as down with ended, and must leave the finger up, or the following Frame
    // calls would go on holding it.
    fingerDown = down && !ended;
    fingerPos = screen;
    // A host that sets runFrame takes over the whole frame: it receives the finger and has to feed
    // it to the input itself, because InjectFinger is called only in the other branch.
    if (runFrame) {
        runFrame(finger, frameSeconds);
    } else {
        InjectFinger(finger);
        Engine::Tick(frameSeconds);
    }
    clock += frameSeconds;
    ++frames;
    const Camera* cam = MainCamera();
    const Vector3 seen = cam != nullptr ? cam->transform().position() : Vector3(0.0f);
    // An exact comparison with the last frame's position, so even the slightest shake counts as
    // movement. Rotation is not looked at.
    cameraStill = seen == cameraLast;
    cameraLast = seen;
    // Called last, so the callback sees the clock, the frame count and the camera state of the
    // frame just run.
    if (onFrame)
        onFrame();
}

// A gesture waits until the astronaut stands and the planet is still, and then a moment for the
// camera (an eruption shakes it): screen points are only good while nothing moves. A camera that
// never rests (one carried by a headset) holds the gesture up for a moment only.
bool LevelReplay::AtRest()
{
    // Running out of time here makes AtRest fail, while the result of the camera wait below is
    // ignored on purpose: it can delay a gesture but not prevent it.
    if (!RunUntil([] { return !Walking() && !(Cube() != nullptr && Cube()->IsCubeRotating()) && !DeviceActivity::Busy(); },
                  actionTimeout))
        return false;
    RunUntil([this] { return cameraStill; }, cameraRestSeconds);
    return true;
}

void LevelReplay::Press(const Vector2& screen) { HoldFinger(true, screen, true, false); }
void LevelReplay::MoveTo(const Vector2& screen) { HoldFinger(true, screen, false, false); }
// Lifts the finger where it last was, so a swipe ends on its last MoveTo point.
void LevelReplay::Release() { HoldFinger(true, fingerPos, false, true); }
// Repeats the present finger state: a finger that is down stays down at the same point while time
// runs.
void LevelReplay::Frame() { HoldFinger(fingerDown, fingerPos, false, false); }
void LevelReplay::Frames(int n)
{
    for (int i = 0; i < n; ++i)
        Frame();
}

// The condition is tested before the clock, so one that already holds costs no frame, and one that
// comes true on the very last frame still counts. A condition that is always false makes this a
// plain wait, as Walk uses it. The seconds are those of the replay's clock, not real ones.
bool LevelReplay::RunUntil(const std::function<bool()>& done, float seconds)
{
    const float until = clock + seconds;
    while (!done()) {
        if (clock >= until)
            return false;
        Frame();
    }
    return true;
}

Result<void> LevelReplay::WaitForPlay()
{
    // Play has begun when the controller exists and its stop flag is off; that is given five
    // seconds of replay time.
    const bool ok = RunUntil(
        [] {
            const GameController* gc = Controller();
            return gc != nullptr && !gc->stop;
        },
        5.0f);
    if (!ok)
        return Error{"the countdown did not end: play never started"};
    return Ok();
}

// Finds the tile lying on the place now. A twist can bring another tile there, so a pointer from
// here should be fetched again after anything that may have moved the tiles.
GameObject* LevelReplay::FaceAt(const TileRef& place) const
{
    const CubeMotion* cube = Cube();
    return cube != nullptr ? TilePlaces::FaceAt(place, cube->transform(), level.size) : nullptr;
}

std::optional<TileRef> LevelReplay::PlaceOf(const GameObject& face) const
{
    const CubeMotion* cube = Cube();
    if (cube == nullptr)
        return std::nullopt;
    // The position is taken into the cube's frame first, so turning the whole planet does not
    // change the place; only a twist does.
    return TilePlaces::PlaceOfLocal(cube->transform().InverseTransformPoint(face.transform().position()), level.size);
}

std::optional<TileRef> LevelReplay::AstronautPlace() const
{
    const Player* p = Player::basePlayer.Get();
    if (p == nullptr)
        return std::nullopt;
    // The astronaut's parent is the tile's walk part, or a device on it that owns the walk target
    // (a portal, an elevator's deck).
    const Transform* face = p->transform().parent();
    // Climbs to the nearest ancestor tagged "Face", however many objects lie between. Null means
    // the astronaut is not on a tile, and the place is then empty.
    while (face != nullptr && !face->CompareTag("Face"))
        face = face->parent();
    if (face == nullptr)
        return std::nullopt;
    return PlaceOf(face->gameObject());
}

Vector2 LevelReplay::ScreenPoint(const GameObject& face) const
{
    const Camera* cam = MainCamera();
    return cam != nullptr ? Vector2(cam->WorldToScreenPoint(face.transform().position())) : Vector2(0.0f);
}

bool LevelReplay::Pressable(const GameObject& face) const
{
    const Camera* cam = MainCamera();
    if (cam == nullptr)
        return false;
    const Vector3 centre = face.transform().position();
    const Vector3 s = cam->WorldToScreenPoint(centre);
    // A depth of zero or less is behind the camera, where the screen coordinates mean nothing. The
    // 10-pixel margin keeps presses away from the screen's border.
    if (s.z <= 0.0f || s.x < 10.0f || s.y < 10.0f || s.x > static_cast<float>(Screen::width) - 10.0f ||
        s.y > static_cast<float>(Screen::height) - 10.0f)
        return false;
    const Vector3 toCamera = Vec3::Normalized(cam->transform().position() - centre);
    if (Vec3::Angle(face.transform().up(), toCamera) > facingDegrees)
        return false;
    RaycastHit hit;
    // The ray goes through the same screen point a press would use, so whatever covers the tile
    // for the finger covers it here too.
    if (!Physics::Raycast(cam->ScreenPointToRay(Vector2(s)), hit, 100.0f, tileMask))
        return false;
    // The ship or a star standing on the tile is the tile for the finger; the bare tile is
    // pressable when its centre is not hidden behind another.
    if (PlayerInput::PressedObject(hit) != &face)
        return false;
    return hit.gameObject.Get() != &face || Vec3::Distance(hit.point, centre) < 0.3f;
}

// Looks for a point where a press starts a turn of the planet instead of touching a tile. The
// middles of the four sides are tried before the corners: on a 1000 by 500 screen the first is
// (500, 60).
Vector2 LevelReplay::EmptyScreenPoint() const
{
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    const Vector2 candidates[] = {{w * 0.5f, h * 0.12f},  {w * 0.5f, h * 0.88f},  {w * 0.12f, h * 0.5f},  {w * 0.88f, h * 0.5f},
                                  {w * 0.12f, h * 0.12f}, {w * 0.88f, h * 0.88f}, {w * 0.12f, h * 0.88f}, {w * 0.88f, h * 0.12f}};
    const Camera* cam = MainCamera();
    for (const Vector2& p : candidates) {
        RaycastHit hit;
        if (cam == nullptr || !Physics::Raycast(cam->ScreenPointToRay(p), hit, 100.0f, tileMask))
            return p;
    }
    // With tiles behind all eight points there is no empty one, and the first is used regardless.
    return candidates[0];
}

Result<void> LevelReplay::TurnTo(const TileRef& place)
{
    GameObject* face = FaceAt(place);
    if (face == nullptr)
        return Error{"no tile lies on " + Text(place)};
    // With rotation blocked, a tile already in view is success and any other an error at once,
    // since no drag could help.
    const PlayerInput* input = PlayerInput::instance.Get();
    if (input != nullptr && input->blockRot && Pressable(*face))
        return Ok();  // seen already, and the planet may not turn
    if (input != nullptr && input->blockRot)
        return Error{Text(place) + " is out of view and the level does not let the planet turn"};
    AtRest();
    // Frames run between the steps and the tile may be destroyed meanwhile; the Ref is asked anew
    // on each step instead of trusting the raw pointer.
    Ref<GameObject> target(face);
    const float until = clock + actionTimeout;
    while (clock < until) {
        // A second press on empty space inside the double-tap window would turn the planet back.
        const float window = input != nullptr ? input->doubleTapTime : 0.3f;
        // With a double-tap time of 0.3, a press at clock 2.0 holds the next one back until 2.4.
        while (clock < lastEmptyPress + window + 0.1f)
            Frame();
        Vector2 finger = EmptyScreenPoint();
        Press(finger);
        // Taken after Press, which has already moved the clock on by its frame.
        lastEmptyPress = clock;
        Frames(8);  // past the drag's start delay
        bool restart = false;
        // Drags step by step within one press, measuring the tile afresh each time. When the
        // finger would leave the screen it is lifted, and the outer loop presses again at an empty
        // point.
        while (!restart && clock < until) {
            GameObject* t = target.Get();
            const Camera* cam = MainCamera();
            if (t == nullptr || cam == nullptr)
                return Error{"the tile on " + Text(place) + " vanished while turning the planet"};
            const float seen =
                Vec3::Angle(t->transform().up(), Vec3::Normalized(cam->transform().position() - t->transform().position()));
            if (seen <= turnToDegrees && Pressable(*t)) {
                Release();
                Frames(2);
                return Ok();
            }
            const Vector3 n = t->transform().up();
            const Vector3 d = Vec3::Normalized(cam->transform().position() - t->transform().position());
            // Turning about the cross product of the normal and the direction to the camera swings
            // the tile toward the camera by the shortest way. It shrinks to nothing when the two
            // are parallel, hence the length test before normalizing.
            Vector3 axis = glm::cross(n, d);
            if (glm::length(axis) < 1e-3f)
                axis = cam->transform().up();  // facing straight away: any turn will do
            axis = Vec3::Normalized(axis);
            // Turns the rotation axis into a finger direction: an axis along the camera's up gives
            // (-1, 0), a drag to the left, and one along its right gives (0, 1). An axis along the
            // line of sight gives nearly zero, and the sideways step below stands in for it.
            Vector2 step(-glm::dot(axis, cam->transform().up()), glm::dot(axis, cam->transform().right()));
            if (glm::length(step) < 1e-4f)
                step = Vector2(1.0f, 0.0f);
            const float remaining = Vec3::Angle(n, d);
            // Two pixels for each degree still to go, kept between 4 and 24: 10 degrees left give
            // 20 pixels, and from 12 degrees up the step is at its limit. Small steps near the end
            // avoid swinging past the tile.
            step = Vec3::Normalized(Vector3(step, 0.0f)) * std::clamp(remaining * 2.0f, 4.0f, dragStepPixels);
            const Vector2 next = finger + step;
            if (next.x < 5.0f || next.y < 5.0f || next.x > static_cast<float>(Screen::width) - 5.0f ||
                next.y > static_cast<float>(Screen::height) - 5.0f) {
                Release();
                restart = true;
                break;
            }
            finger = next;
            MoveTo(finger);
        }
    }
    // Time can run out in the middle of a drag; the finger is lifted so that the next gesture
    // starts with it up.
    if (fingerDown)
        Release();
    return Error{"could not turn the planet so that " + Text(place) + " faces the camera"};
}

// Turns the planet only when the tile cannot be pressed as it is, and notes it when that worked.
// The reason in why is written only on failure.
bool LevelReplay::EnsurePressable(const TileRef& place, std::string& why)
{
    GameObject* face = FaceAt(place);
    if (face == nullptr) {
        why = "no tile lies on " + Text(place);
        return false;
    }
    if (Pressable(*face))
        return true;
    Result<void> turned = TurnTo(place);
    if (!turned) {
        why = turned.error();
        return false;
    }
    notes.push_back("turned the planet to bring " + Text(place) + " into view");
    return true;
}

Result<void> LevelReplay::Twist(const TileRef& from, const TileRef& to)
{
    if (!AtRest())
        return Error{"the astronaut or the planet never came to rest"};
    std::string why;
    if (!EnsurePressable(from, why))
        return Error{why};
    GameObject* b = FaceAt(to);
    if (b == nullptr)
        return Error{"no tile lies on " + Text(to)};
    // Turning the planet to show the second tile may carry the first out of view, so the first is
    // tested again. Both have to be visible at once, as the swipe starts on one and ends on the
    // other.
    if (!Pressable(*b) && (!EnsurePressable(to, why) || !Pressable(*FaceAt(from))))
        return Error{"cannot see " + Text(from) + " and " + Text(to) + " at once: " + why};
    GameObject* a = FaceAt(from);
    b = FaceAt(to);
    // Two tiles seen almost edge-on (the planet turned toward another face) lie too close on the
    // screen for the swipe to count: face them first.
    const PlayerInput* input = PlayerInput::instance.Get();
    const float minSwipe = input != nullptr ? input->minSwipe : 30.0f;
    // Twice the game's minimum leaves room to spare: with a minimum of 30 pixels, points closer
    // than 60 make the planet turn first. Where rotation is blocked the swipe is tried as it is.
    if (glm::length(ScreenPoint(*b) - ScreenPoint(*a)) < 2.0f * minSwipe && (input == nullptr || !input->blockRot)) {
        if (Result<void> turned = TurnTo(from); !turned)
            return Error{"the swipe from " + Text(from) + " to " + Text(to) + " is too short on the screen: " + turned.error()};
        a = FaceAt(from);
        b = FaceAt(to);
    }
    const GameController* gc = Controller();
    // The count before the swipe is the reference for success: the twist is done once twistsUsed
    // has risen and the cube has stopped rotating. A refused swipe leaves the count alone and runs
    // into the timeout.
    const int before = gc != nullptr ? gc->twistsUsed : 0;
    // Both points are fixed before the press, because the tiles themselves may start to move while
    // the swipe is under way.
    const Vector2 pa = ScreenPoint(*a), pb = ScreenPoint(*b);
    Press(pa);
    constexpr int steps = 8;
    // Eight equal moves, so the game sees a drag and not a jump; the last one, at 8/8, lands
    // exactly on the second tile's point.
    for (int i = 1; i <= steps; ++i)
        MoveTo(pa + (pb - pa) * (static_cast<float>(i) / steps));
    Frame();
    Release();
    const bool turned = RunUntil(
        [before] {
            const GameController* g = Controller();
            const CubeMotion* cube = Cube();
            return g != nullptr && g->twistsUsed > before && cube != nullptr && !cube->IsCubeRotating();
        },
        actionTimeout);
    if (!turned) {
        // The distance only chooses the wording of the error; the swipe has been tried by then. In
        // a grid of unit steps a diagonal neighbour is about 1.41 away and so falls beyond 1.1.
        const float distance = Vec3::Distance(a->transform().position(), b->transform().position());
        if (distance > 1.1f)
            return Error{"the swipe from " + Text(from) + " to " + Text(to) + " was refused: the tiles are " +
                         std::to_string(distance) + " apart, not neighbours"};
        return Error{"the swipe from " + Text(from) + " to " + Text(to) + " did not twist the planet"};
    }
    return Ok();
}

Result<void> LevelReplay::Walk(const TileRef& place)
{
    if (!AtRest())
        return Error{"the astronaut or the planet never came to rest"};
    // Already standing there counts as done, without a tap.
    if (AstronautPlace() == place)
        return Ok();
    std::string why;
    if (!EnsurePressable(place, why))
        return Error{why};
    // Only a walk stopped by a star goes round again; every other ending returns from inside the
    // loop.
    for (int attempt = 0; attempt < 6; ++attempt) {
        GameObject* face = FaceAt(place);
        const GameController* gc = Controller();
        const int starsBefore = gc != nullptr ? gc->stars : 0;
        const Vector2 p = ScreenPoint(*face);
        Press(p);
        Release();
        // Half a second for the walk to begin. A win ends the wait too, so it is not taken for a
        // tap that did nothing.
        const bool started = RunUntil([] { return Walking() || Won(); }, 0.5f);
        // A tap that works a device instead of walking (a portal's teleport after its charge-up)
        // carries the astronaut there by itself.
        if (!started && RunUntil([this, place] { return AstronautPlace() == place; }, 4.0f)) {
            RunUntil([] { return false; }, 0.2f);  // the arrival's trigger contacts
            return Ok();
        }
        if (!started) {
            const Player* player = Player::basePlayer.Get();
            NavMeshPath path;
            // The path is worked out only to explain the failure; it does not decide it. The tests
            // run from general to specific and the last that applies wins, so a closed ship is
            // named even when the road is incomplete too.
            const bool found = player != nullptr && NavMesh::CalculatePath(player->transform().position(),
                                                                           face->transform().position(), NavMesh::AllAreas, path);
            std::string reason = "no road leads there";
            if (found && path.status == NavMeshPathStatus::PathPartial)
                reason = "the roads lead only part of the way";
            if (face->GetComponentInChildren<Ship>(true) != nullptr && gc != nullptr && gc->stars < gc->starCount)
                reason = "the ship is closed: " + std::to_string(gc->stars) + " of " + std::to_string(gc->starCount) +
                         " stars collected";
            return Error{"tapping " + Text(place) + " did not send the astronaut walking: " + reason};
        }
        // Where the walk ended, before anything on the tile took the astronaut on.
        std::optional<TileRef> reached;
        if (!RunUntil(
                [this, &reached] {
                    if (!Walking())
                        return true;
                    // Refreshed on every frame of the walk, so after it ends this still holds the
                    // last place seen while walking, even if a device has since moved the
                    // astronaut.
                    reached = AstronautPlace();
                    return false;
                },
                actionTimeout))
            return Error{"the walk to " + Text(place) + " did not end within " + std::to_string(actionTimeout) + " s"};
        if (Won())
            return Ok();
        // Boarding the ship: the walk ends with the jump, the win comes when it lands in the seat.
        const Player* player = Player::basePlayer.Get();
        // While the end animation runs the astronaut is boarding, so the place checks below are
        // skipped and only a win counts as success.
        if (player != nullptr && player->GetComponent<CharacterMovement>()->endAnimation) {
            if (RunUntil([] { return Won(); }, 5.0f))
                return Ok();
            return Error{"the astronaut jumped into the ship but the level was not won"};
        }
        const std::optional<TileRef> now = AstronautPlace();
        // If the walk reached A and the astronaut now stands on B, the tile was reached and a
        // device moved it on. That counts as done, with a note, where comparing only the final
        // place would call it a failure.
        if (now != place && reached == place) {
            // A device on the tile carried the astronaut on as the walk ended (a one-way gate).
            RunUntil([] { return false; }, 0.2f);
            notes.push_back("the device on " + Text(place) + " carried the astronaut to " +
                            (AstronautPlace() ? Text(*AstronautPlace()) : std::string("?")));
            return Ok();
        }
        if (now == place) {
            // Standing upright on the tile, or its volumes (stars, the ship) can never be reached.
            const Vector3 up = Player::basePlayer->transform().up();
            // A dot product of 0.99 allows a tilt of about 8 degrees between the astronaut and the
            // tile's normal.
            if (glm::dot(up, FaceAt(place)->transform().up()) < 0.99f)
                return Error{"the astronaut reached " + Text(place) + " but does not stand upright on it"};
            return Ok();
        }
        const GameController* after = Controller();
        // More stars than before the tap explain the early stop. Without a new star, ending
        // elsewhere is an error.
        if (after != nullptr && after->stars > starsBefore) {
            // A star on the way stops the walk; a player taps the tile again.
            notes.push_back("stopped at the star on " + (now ? Text(*now) : std::string("?")) + ", tapped " + Text(place) +
                            " again");
            continue;
        }
        return Error{"the walk to " + Text(place) + " ended on " + (now ? Text(*now) : std::string("no tile"))};
    }
    return Error{"the astronaut kept stopping before " + Text(place)};
}

Result<void> LevelReplay::WaitForWin()
{
    // The last action may end before the win is registered, so it gets five more seconds. On
    // failure the star count and the astronaut's place go into the message.
    if (!RunUntil([] { return Won(); }, 5.0f)) {
        const GameController* gc = Controller();
        std::string state = gc == nullptr
                                ? "no level controller"
                                : std::to_string(gc->stars) + " of " + std::to_string(gc->starCount) + " stars, astronaut on " +
                                      (AstronautPlace() ? Text(*AstronautPlace()) : std::string("no tile"));
        return Error{"the actions ended without a win (" + state + ")"};
    }
    // The win panel follows two real seconds later.
    if (!RunUntil([] { return Controller() != nullptr && Controller()->shownWin.has_value(); }, 3.0f))
        return Error{"the level was won but the win panel never opened"};
    return Ok();
}

// Gives the type and starting place of the device on the astronaut's tile, or two empty strings.
// PlaySolution uses it to say what ended a lost run.
std::pair<std::string, std::string> LevelReplay::DeviceUnderAstronaut() const
{
    const Player* p = Player::basePlayer.Get();
    const Transform* t = p != nullptr ? p->transform().parent() : nullptr;
    while (t != nullptr && !t->CompareTag("Face"))
        t = t->parent();
    if (t == nullptr)
        return {};
    // Faces keep the name of the place their tile started on, where the file put its devices.
    const std::optional<TileRef> start = LevelParser::ParseTileRef(t->gameObject().name);
    // Matched by the starting place, not by where the tile lies now, because twists move tiles
    // while the level file keeps the original places. Entries of type "props" are passed over.
    for (const LevelDevice& d : level.devices)
        if (start && d.Tile() == *start && d.type != "props")
            return {d.type, TileRefText(*start)};
    return {};
}

ReplayOutcome LevelReplay::PlaySolution()
{
    ReplayOutcome outcome;
    // Every exit goes through here, so a failed run also reports its twists, time and notes. The
    // failure fields must be set before the call: won is true only if the controller says so and
    // no failure was recorded.
    auto finish = [&]() {
        if (const GameController* gc = Controller()) {
            outcome.twists = gc->twistsUsed;
            outcome.playSeconds = gc->time;
            outcome.won = gc->won && outcome.failedAction < 0 && outcome.failure.empty();
        }
        outcome.simulatedSeconds = clock;
        outcome.frames = frames;
        outcome.notes = notes;
        return outcome;
    };
    if (!level.solution) {
        outcome.failure = "the level has no stored solution";
        return finish();
    }
    if (Result<void> play = WaitForPlay(); !play) {
        outcome.failure = play.error();
        return finish();
    }
    const std::vector<SolutionAction>& actions = level.solution->actions;
    for (size_t i = 0; i < actions.size(); ++i) {
        const SolutionAction& a = actions[i];
        Result<void> done = Ok();
        switch (a.kind) {
        case SolutionActionKind::Twist: done = Twist(a.tile, a.to); break;
        case SolutionActionKind::Walk: done = Walk(a.tile); break;
        case SolutionActionKind::TurnTo: done = TurnTo(a.tile); break;
        }
        const GameController* gc = Controller();
        // Tested before the action's own result, since losing the level usually makes the action
        // fail as well, and the loss is the more useful reason to report.
        if (gc != nullptr && gc->failed) {
            // A hazard ended the run: say which.
            outcome.failedAction = static_cast<int>(i);
            const auto [type, start] = DeviceUnderAstronaut();
            outcome.deathDevice = type;
            // The message counts actions from one while failedAction is the index from zero: index
            // 2 reads as "action 3".
            outcome.failure = "action " + std::to_string(i + 1) + " \"" + LevelParser::ActionText(a) + "\": the level was lost" +
                              (type.empty() ? std::string() : " to the " + type + " on the tile that started on " + start) +
                              (AstronautPlace() ? ", the astronaut on " + Text(*AstronautPlace()) : std::string());
            return finish();
        }
        if (!done) {
            outcome.failedAction = static_cast<int>(i);
            outcome.failure = "action " + std::to_string(i + 1) + " \"" + LevelParser::ActionText(a) + "\": " + done.error();
            return finish();
        }
    }
    // A missing win belongs to no single action, so only the failure text is set and failedAction
    // stays as it was.
    if (Result<void> win = WaitForWin(); !win)
        outcome.failure = win.error();
    return finish();
}
