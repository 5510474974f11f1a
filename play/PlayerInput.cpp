// PlayerInput: presses, swipes, taps, drags, double taps, tutorial steps, AR placement, wand.
#include "play/PlayerInput.h"

#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/services/Analytics.h"
#include "platform/time/Time.h"
#include "play/CharacterMovement.h"
#include "play/CubeMotion.h"
#include "play/FeddbackControl.h"
#include "play/GameController.h"
#include "play/IActionObj.h"
#include "play/Player.h"
#include "play/PressFeedback.h"
#include "play/TutorialHand.h"
#include "play/TutorialHintText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// Turns touches, the mouse, arrow keys and the glasses' wand into layer twists, planet turns, taps
// and AR placement. Update runs the steps in a fixed order: a press notes what was hit, the
// following frames decide whether it becomes a twist or a drag, and the release treats what is
// left as a tap and clears the press. The steps share that state through tempStartObject, drag and
// swiped. While tutorial steps remain, the first in the list decides which twists and taps are
// accepted.
constexpr float rayLength = 100.0f;
constexpr float wandTriggerThreshold = 0.4f;

}  // namespace

// Climbs from the part that was hit to the nearest parent tagged "Face" or "Player", so a hit on
// something standing on a tile counts as the tile. With no such parent the hit object itself is
// returned.
GameObject* PlayerInput::PressedObject(const RaycastHit& hit)
{
    GameObject* hitObject = hit.gameObject.Get();
    for (Transform* t = hitObject != nullptr ? &hitObject->transform() : nullptr; t != nullptr; t = t->parent())
        if (t->CompareTag("Face") || t->CompareTag("Player"))
            return &t->gameObject();
    return hitObject;
}

float PlayerInput::DistanceFromCentre(const RaycastHit& hit, const GameObject& object)
{
    // Across the object's surface: a hit high on the ship reads as near the centre of its tile.
    const Transform& t = object.transform();
    const Vector3 offset = hit.point - t.position();
    const Vector3 normal = t.up();
    // Takes away the part of the offset that points along the object's up axis. With up (0, 1, 0),
    // an offset of (0.3, 2, 0.4) becomes (0.3, 0, 0.4), a distance of 0.5.
    return glm::length(offset - normal * glm::dot(offset, normal));
}

void PlayerInput::SetVisible(const Ref<GameObject>& object, bool visible)
{
    // Leaves an object alone that is already in the wanted state, so callers may ask every frame.
    if (GameObject* go = object.Get(); go != nullptr && go->activeSelf() != visible)
        go->SetActive(visible);
}

void PlayerInput::Awake()
{
    instance = this;
    Camera* main = Camera::Main();
    if (main != nullptr)
        normalCam = &main->gameObject();
    for (Ref<GameObject>& marker : seeker) {
        marker = Templates::Instantiate("Seeker");
        SetVisible(marker, false);
    }
    twistSeeker = Templates::Instantiate("SeekerTwist");
    SetVisible(twistSeeker, false);
    const std::vector<GameObject*> players = GameObject::FindGameObjectsWithTag("Player");
    playerCount = static_cast<int>(players.size());
    // Must come before the marker is lit below, which happens only when there is more than one
    // character to choose from.
    activePlayer = getStartPlayer(players);
    layerMaskPlanet = layermaskSingleChar;
    if (playerCount > 1) {
        if (GameObject* active = activePlayer.Get())
            if (Player* p = active->GetComponent<Player>())
                p->Activate();
        layerMaskPlanet = layerMaskMultiChars;
    }
    tempStartObject.Reset();
    tmpCam = main;
    pressFeedback = &gameObject().AddComponent<PressFeedback>();
}

void PlayerInput::Start()
{
    if (!IsRoutineRunning(markerRoutine))
        markerRoutine = StartRoutine(TwistMarker());
    // The planet's parent, not the cube itself, is what AR hides, shows and moves.
    if (CubeMotion* cube = CubeMotion::instance.Get())
        if (Transform* pivot = cube->transform().parent())
            baseCube = &pivot->gameObject();
    ActivateNextTutorialStep();
}

void PlayerInput::OnEnable()
{
    // Switching input off stops routines: bring the marker's glide back once play resumes.
    if (markerRoutine != 0 && !IsRoutineRunning(markerRoutine))
        markerRoutine = StartRoutine(TwistMarker());
}

void PlayerInput::OnDisable()
{
    // Paused or over: nothing stays lit.
    if (PressFeedback* feedback = pressFeedback.Get())
        feedback->Released();
}

void PlayerInput::OnDestroy()
{
    // Leaves the shared reference alone if another instance has taken it over.
    if (instance == this)
        instance.Reset();
}

// The first character flagged startPlayer wins; without one, whatever object the tag lookup finds
// is used, which may be none.
GameObject* PlayerInput::getStartPlayer(const std::vector<GameObject*>& players) const
{
    for (GameObject* p : players)
        if (const Player* player = p->GetComponent<Player>(); player != nullptr && player->startPlayer)
            return p;
    return GameObject::FindWithTag("Player");
}

Routine PlayerInput::TwistMarker()
{
    // Ends by itself once the marker object is gone.
    while (twistSeeker.Get() != nullptr) {
        Transform& t = twistSeeker->transform();
        // Covers a share of the remaining way that grows with the frame time: a third at 1/60
        // second, all of it from 0.05 on. Without the cap a slow frame would overshoot the target.
        const float fraction = std::min(1.0f, Time::deltaTime * 20.0f);
        const Vector3 p = t.position();
        t.SetPosition(p + (twistSeekerPos - p) * fraction);
        co_await Wait::NextFrame();
    }
}

// Turns the wand's analogue trigger into a single press event. t5TriggerPressed remembers the
// press, so a second call before the release returns false.
bool PlayerInput::T5TriggerDown()
{
    if (!GlassesMode::IsOn() || t5TriggerPressed || GlassesMode::service->TriggerValue() <= wandTriggerThreshold)
        return false;
    t5TriggerPressed = true;
    return true;
}

bool PlayerInput::T5Trigger() { return GlassesMode::IsOn() && GlassesMode::service->TriggerValue() > wandTriggerThreshold; }

bool PlayerInput::T5TriggerUp()
{
    // Reports a release only after T5TriggerDown has seen the press, and clears the memory for the
    // next one.
    if (!GlassesMode::IsOn() || !t5TriggerPressed || GlassesMode::service->TriggerValue() > wandTriggerThreshold)
        return false;
    t5TriggerPressed = false;
    return true;
}

bool PlayerInput::TriggerDown() { return GlassesMode::IsOn() ? T5TriggerDown() : Input::GetMouseButtonDown(0); }
bool PlayerInput::Trigger() { return GlassesMode::IsOn() ? T5Trigger() : Input::GetMouseButton(0); }
bool PlayerInput::TriggerUp() { return GlassesMode::IsOn() ? T5TriggerUp() : Input::GetMouseButtonUp(0); }

Vector2 PlayerInput::PointerScreenPosition() const { return Input::mousePosition; }

// Tells a swipe from a tap. The wand has no screen position, so the angle between its direction at
// the press and now is measured instead of pixels.
bool PlayerInput::MinDistTraveled() const
{
    if (GlassesMode::IsOn())
        return Vec3::Angle(startT5Dir, GlassesMode::service->PointerRay().direction) > 1.8f;
    return glm::length(Vector2(startPos) - PointerScreenPosition()) > minSwipe;
}

bool PlayerInput::CastPointer(RaycastHit& hit, bool standing) const
{
    Ray ray;
    if (GlassesMode::IsOn()) {
        ray = GlassesMode::service->PointerRay();
    } else {
        const Camera* cam = tmpCam.Get();
        // Without a camera there is no ray, which callers see as a miss.
        if (cam == nullptr)
            return false;
        ray = cam->ScreenPointToRay(PointerScreenPosition());
    }
    // With standing set, the layers of things on the tiles are added to the mask; otherwise the
    // ray passes them and finds what lies behind.
    return Physics::Raycast(ray, hit, rayLength, standing ? layerMaskPlanet | layerMaskStanding : layerMaskPlanet);
}

bool PlayerInput::ActiveCharacterWalking() const
{
    const GameObject* active = activePlayer.Get();
    const CharacterMovement* movement = active != nullptr ? active->GetComponent<CharacterMovement>() : nullptr;
    return movement != nullptr && movement->IsPlayerInMove();
}

void PlayerInput::Update()
{
    // 1. AR placement: the cube waits for a surface; twists and taps wait too.
    const bool placing = ArPlacing;
    // Tests the copy taken at the start of the frame. PlaceObject clears ArPlacing, and the tap
    // that sets the planet down must not count as a press on it in the same frame.
    if (placing) {
        UpdatePlacementPose();
        UpdatePlacementIndicator();
        // A touch on a phone, a click on the desktop's simulated AR.
        const bool tapped =
            (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) || Input::GetMouseButtonDown(0);
        if (placementPoseIsValid && tapped)
            PlaceObject();
    }
    if (!placing) {
        // 2. The double-tap window runs out.
        if (time > 0.0f) {
            // When the window closes the first tap is forgotten, so a late second tap counts as a
            // new first one.
            time -= Time::deltaTime;
            if (time <= 0.0f)
                doubleTapCounter = 0;
        }
        // 3. Press.
        if (TriggerDown() && !ActiveCharacterWalking() && !cubeMoving)
            StepPress();
    }
    StepArrowKeys();
    StepAimFeedback();
    // False means a tutorial step refused the swipe; the rest of the frame is skipped. The pointer
    // is still held then, so the release is handled in a later frame.
    if (!StepTwist())
        return;
    StepPressOnNothing();
    if (!StepGlasses())
        return;
    if (!StepDrag())
        return;
    if (TriggerUp())
        StepRelease();
}

void PlayerInput::StepPress()
{
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) {
        lastPositon = Input::GetTouch(0).position;
        // Remembers which finger began the press; StepDrag turns the planet only for this one.
        sesionFingerId = Input::GetTouch(0).fingerId;
    }
    // The starting point for MinDistTraveled and for the length of a tutorial drag.
    startPos = Vector3(PointerScreenPosition(), 0.0f);
    if (GlassesMode::IsOn())
        startT5Dir = GlassesMode::service->PointerRay().direction;
    RaycastHit hit;
    if (CastPointer(hit)) {
        // Anywhere on a tile, or on what stands on it, selects the tile: a press near a corner
        // or on the foreshortened side of the planet is as good as one on the centre.
        GameObject& object = *PressedObject(hit);
        // From here on the press belongs to this object; an empty tempStartObject means it began
        // on nothing.
        tempStartObject = &object;
        if (!GlassesMode::IsOn()) {
            if (PressFeedback* feedback = pressFeedback.Get())
                feedback->Pressed(object);
            if (GameObject* marker = twistSeeker.Get()) {
                // Hangs the marker on the tile and copies the turn of the tile's first child, so
                // it lies the way that child does. It stays hidden until StepTwist sees enough
                // movement.
                marker->transform().SetParent(&object.transform(), false);
                marker->transform().localPosition = Vec3::zero;
                if (Transform* first = object.transform().GetChild(0))
                    marker->transform().localRotation = first->localRotation;
                // Makes the new place the target as well, or TwistMarker would pull the marker
                // back towards the last swipe.
                twistSeekerPos = marker->transform().position();
            }
        }
        return;
    }
    // Empty space: a second tap within the window turns the planet back to the astronaut.
    if (time > 0.0f && doubleTapCounter >= 1 && !blockRot) {
        // The second tap has arrived in time. The counter goes back to 0, so a third quick tap
        // does not turn the planet again.
        if (CubeMotion* cube = CubeMotion::instance.Get())
            cube->ResetCubeRot();
        doubleTapCounter = 0;
    } else if (time <= 0.0f && doubleTapCounter == 0) {
        doubleTapCounter = 1;
        // Opens the window; Update counts it down.
        time += doubleTapTime;
    } else {
        doubleTapCounter = 0;
    }
    if (!blockRot) {
        // A press on empty space is a drag from the start, though StepDrag waits for
        // dragStartDelay before it turns anything.
        drag = true;
        dragTimer = 0.0f;
    }
}

bool PlayerInput::StepTwist()
{
    GameObject* start = tempStartObject.Get();
    // A twist needs one pointer held on a tile, moved far enough, with the planet and the active
    // character at rest. The swiped flag limits a press to one twist.
    if (!(Trigger() && !drag && start != nullptr && !swiped && Input::touchCount() <= 1 && !blockTwists && !cubeMoving &&
          MinDistTraveled() && start->CompareTag("Face") && !ActiveCharacterWalking()))
        return true;
    const bool glasses = GlassesMode::IsOn();
    if (!glasses)
        SetVisible(twistSeeker, true);
    RaycastHit hit;
    // The tiles alone: a star or the ship on the way must not take the swipe to their tile.
    if (!CastPointer(hit, false)) {
        // The finger left the planet: the press becomes a drag.
        if (!blockRot) {
            if (!glasses)
                SetVisible(twistSeeker, false);
            // With drag set this step no longer runs for the press, and StepDrag takes over.
            drag = true;
            dragTimer = 0.0f;
        }
        return true;
    }
    if (!glasses)
        twistSeekerPos = hit.point;
    GameObject& end = *PressedObject(hit);
    // The finger must be well inside the next tile, so a swipe along a tile's edge does not pick
    // the tile beside it.
    const float distance = DistanceFromCentre(hit, end);
    // Too far from the tile's centre: nothing is decided, and the next frame looks again.
    if (distance >= twistCenterDistEnd) {
        Log::Info("second touch object: " + std::to_string(distance));
        return true;
    }
    tempEndObject = &end;
    // Still on the first tile, or over something that is no tile: keep waiting.
    if (!end.CompareTag("Face") || &end == start)
        return true;
    if (!playerInputTutorial.empty()) {
        const PlayerInputDataTutorial& step = playerInputTutorial.front();
        // The pair counts in one direction only: start and end must both match an entry in the
        // step's list.
        const bool listed = step.inputType == userInputType::swipe &&
                            std::any_of(step.swipeObjects.begin(), step.swipeObjects.end(),
                                        [&](const StartEndTutorial& s) { return s.startObject == start && s.endObject == &end; });
        if (!listed) {
            TutorialRefused(start);
            return false;
        }
        // Removes the first step from the list, so the reference to it above must not be used
        // after this.
        CheckLastTutorialStep(false);
    }
    if (!glasses)
        twistSeekerPos = end.transform().position();
    CubeMotion* cube = CubeMotion::instance.Get();
    // If SpinSide turns nothing, swiped stays false and the press remains open.
    swiped = cube != nullptr && cube->SpinSide(*start, end, CubeMotion::SpinType::Swipe);
    if (swiped && !glasses)
        SetVisible(twistSeeker, false);
    if (swiped)
        if (PressFeedback* feedback = pressFeedback.Get())
            feedback->Released();  // the layer itself turns now
    return true;
}

// Covers a held pointer whose press was not taken up, for example because the planet was still
// turning. Once that is over and the pointer is over empty space, the hold becomes a drag.
void PlayerInput::StepPressOnNothing()
{
    if (!(Trigger() && !drag && tempStartObject.Get() == nullptr && !blockRot && !cubeMoving))
        return;
    RaycastHit hit;
    if (!CastPointer(hit)) {
        drag = true;
        dragTimer = 0.0f;
    }
}

// Handles what only the wand has: the marker under its ray, the stick and the two buttons. A false
// result ends the frame early, which happens when a tutorial step does not allow the action.
bool PlayerInput::StepGlasses()
{
    if (!GlassesMode::IsOn())
        return true;
    GlassesService& wand = *GlassesMode::service;
    RaycastHit hit;
    if (CastPointer(hit)) {
        SetVisible(twistSeeker, true);
        // The marker shows where the wand points all the time, not only during a swipe.
        twistSeekerPos = hit.point;
        if (GameObject* marker = twistSeeker.Get()) {
            GameObject& object = *hit.gameObject;
            marker->transform().SetParent(&object.transform(), false);
            marker->transform().localPosition = Vec3::zero;
            if (Transform* first = object.transform().GetChild(0))
                marker->transform().localRotation = first->localRotation;
        }
    } else {
        SetVisible(twistSeeker, false);
    }
    const Vector2 tilt = wand.StickTilt();
    // Tilts below 0.1 are ignored, so a stick that does not rest exactly at zero leaves the planet
    // still.
    if (glm::length(tilt) >= 0.1f && !blockRot && !cubeMoving && !ActiveCharacterWalking()) {
        if (!playerInputTutorial.empty()) {
            // Stick turns are accepted only in a move step, and the first one completes it.
            if (playerInputTutorial.front().inputType != userInputType::move)
                return false;
            CheckLastTutorialStep(false);
        }
        CubeMotion* cube = CubeMotion::instance.Get();
        GameObject* glassesCamera = wand.GlassesCamera();
        if (cube != nullptr && glassesCamera != nullptr)
            cube->RotateCubeAroudAxis(tilt * -16.0f, *glassesCamera);
    }
    if (!blockRot && wand.ButtonOneDown() && !ActiveCharacterWalking()) {
        // Turning the planet back is not offered while tutorial steps remain.
        if (!playerInputTutorial.empty())
            return false;
        if (CubeMotion* cube = CubeMotion::instance.Get())
            cube->ResetCubeRot();
    }
    if (wand.ButtonTwoDown())
        if (GameController* gc = GameController::instance.Get())
            gc->ShowPause();
    return true;
}

// Runs before StepTwist in the same frame, so an accepted swipe can still clear the hint
// afterwards through Released.
void PlayerInput::StepAimFeedback()
{
    // While a tile is held and nothing has happened yet, the layer a swipe would turn shows.
    PressFeedback* feedback = pressFeedback.Get();
    const Camera* cam = tmpCam.Get();
    if (feedback == nullptr || cam == nullptr || GlassesMode::IsOn() || !Trigger() || drag || swiped ||
        tempStartObject.Get() == nullptr || blockTwists || cubeMoving)
        return;
    feedback->Aimed(cam->ScreenPointToRay(PointerScreenPosition()));
}

void PlayerInput::StepArrowKeys()
{
    // A desktop's arrows turn the planet as a finger dragging that way would.
    if (blockRot || cubeMoving || GlassesMode::IsOn())
        return;
    // Uses the sign of StepDrag's delta, last position minus current: a finger going left from x =
    // 300 to 290 gives +10, so the left arrow adds. Opposite arrows cancel to zero and nothing
    // turns.
    Vector2 drag(0.0f);
    if (Input::GetKey(KeyCode::LeftArrow))
        drag.x += arrowKeyPixels;
    if (Input::GetKey(KeyCode::RightArrow))
        drag.x -= arrowKeyPixels;
    if (Input::GetKey(KeyCode::UpArrow))
        drag.y -= arrowKeyPixels;
    if (Input::GetKey(KeyCode::DownArrow))
        drag.y += arrowKeyPixels;
    CubeMotion* cube = CubeMotion::instance.Get();
    Camera* cam = tmpCam.Get();
    if (drag == Vector2(0.0f) || cube == nullptr || cam == nullptr)
        return;
    cube->firstRun = true;  // the first drag's arming is for fingers
    cube->RotateCubeAroudAxis(drag, cam->gameObject());
}

std::optional<Touch> PlayerInput::SingleFinger() const
{
    // Two or more touches give no result here; StepDrag treats two on their own.
    if (Input::touchCount() == 1)
        return Input::GetTouch(0);
    // A desktop reports its mouse as the pointer, never as a touch: the button held down drags
    // the planet as one finger would.
    if (Input::touchCount() != 0 || GlassesMode::IsOn() || !Input::GetMouseButton(0))
        return std::nullopt;
    Touch mouse;
    mouse.fingerId = mouseFingerId;
    mouse.position = Input::mousePosition;
    // Measured from lastPositon, which StepDrag keeps up to date; this is how a mouse gets the
    // movement that a touch reports itself.
    mouse.deltaPosition = mouse.position - lastPositon;
    mouse.phase = mouse.deltaPosition == Vector2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
    return mouse;
}

// Works in two phases: until dragStartDelay has passed it only follows the pointer, then it turns
// the planet by the movement of each frame.
bool PlayerInput::StepDrag()
{
    if (!(Trigger() && drag && !blockRot && !cubeMoving && !ActiveCharacterWalking()))
        return true;
    // Turning the planet is allowed during every tutorial step (it changes nothing of the
    // puzzle, and a step's tile may be out of view); only the drag step counts it.
    if (!playerInputTutorial.empty() && playerInputTutorial.front().inputType == userInputType::move) {
        // Straight distance from the press point in pixels, not the length of the path: going out
        // 200 and back counts as 0.
        const float travelled = glm::length(Vector2(startPos) - PointerScreenPosition());
        if (travelled > 250.0f) {
            float playTime = 0.0f;
            if (const GameController* gc = GameController::instance.Get())
                playTime = gc->time;
            Analytics::CustomEvent("MoveFingerComplete", {{"time", playTime}, {"dist", travelled}});
            CheckLastTutorialStep(false);
        }
    }
    if (dragTimer >= dragStartDelay) {
        if (std::optional<Touch> finger = SingleFinger()) {
            const Touch& touch = *finger;
            const Vector2 p0 = touch.position;
            currentPos[0] = p0;
            SetSeekerPosition(p0, 0);
            const Vector2 delta = lastPositon - p0;
            // Another finger, or one at rest, turns nothing; its id is taken over below and the
            // turning goes on from the next frame. This avoids a jump when the finger changes.
            if (touch.fingerId == sesionFingerId && touch.phase == TouchPhase::Moved) {
                CubeMotion* cube = CubeMotion::instance.Get();
                Camera* cam = tmpCam.Get();
                if (cube != nullptr && cam != nullptr)
                    cube->RotateCubeAroudAxis(delta, cam->gameObject());
            } else {
                sesionFingerId = touch.fingerId;
            }
            // Must follow the use of delta, which compares with the last frame's position.
            lastPositon = p0;
            // Spinning the planet wildly makes the astronaut dizzy.
            if (std::fabs(delta.x) > 50.0f || std::fabs(delta.y) > 50.0f) {
                dizzyCounter += 1;
                // Counts fast frames in a row, more than 50 pixels on either axis. The ninth makes
                // the main astronaut fall, and a single slower frame starts the count again.
                if (dizzyCounter > 8) {
                    if (const GameController* gc = GameController::instance.Get())
                        if (GameObject* main = gc->MainPlayer())
                            if (CharacterMovement* movement = main->GetComponent<CharacterMovement>())
                                movement->PlayerFall();
                    dizzyCounter = 0;
                }
            } else {
                dizzyCounter = 0;
            }
        } else if (Input::touchCount() == 2) {
            const Touch& t0 = Input::GetTouch(0);
            const Touch& t1 = Input::GetTouch(1);
            currentPos = {t0.position, t1.position};
            SetSeekerPosition(currentPos[0], 0);
            SetSeekerPosition(currentPos[1], 1);
            SetVisible(seeker[1], drag);
            // A finger that has just landed has no earlier position. Setting it equal to the
            // current one gives zero movement, which the test below skips.
            if (t0.phase == TouchPhase::Began || t1.phase == TouchPhase::Began)
                lastPos = currentPos;
            const Vector2 m0 = currentPos[0] - lastPos[0];
            const Vector2 m1 = currentPos[1] - lastPos[1];
            // Both fingers must have moved; with one at rest no two-finger turn is made.
            if (glm::dot(m0, m0) >= 1e-10f && glm::dot(m1, m1) >= 1e-10f) {
                const Vector2 p0 = currentPos[0], p1 = currentPos[1];
                const Vector2 c = p1 - p0;
                const Vector2 prev = (p1 - getFixedTouchDiff(p1, 1)) - (p0 - getFixedTouchDiff(p0, 0));
                if (CubeMotion* cube = CubeMotion::instance.Get())
                    cube->RotateCubeAroud2FingerAxis(Vector3(c, 0.0f), Vector3(prev, 0.0f));
            }
            lastPos = currentPos;
            // Keeps the one-finger position current, so lifting the other finger does not make the
            // planet jump.
            SetSingleLast();
        }
    } else {
        dragTimer += Time::deltaTime;
        if (std::optional<Touch> finger = SingleFinger()) {
            currentPos[0] = finger->position;
            // Follows the pointer during the delay; otherwise all the movement made while waiting
            // would arrive as one big turn.
            lastPositon = currentPos[0];
            if (dragTimer >= dragStartDelay) {
                // Placed before it is shown, so it does not flash up at its old position.
                SetSeekerPosition(currentPos[0], 0);
                SetVisible(seeker[0], true);
            }
        }
    }
    return true;
}

// A press that began on an object and ended close to where it started is a tap. Whatever the
// outcome, the press state below is cleared, since the next press relies on it being empty.
void PlayerInput::StepRelease()
{
    GameObject* tapped = tempStartObject.Get();
    if (!swiped && tapped != nullptr && !MinDistTraveled() && activePlayer.Get() != nullptr && Input::touchCount() <= 1 &&
        !cubeMoving) {
        bool allowed = true;
        if (!playerInputTutorial.empty()) {
            const PlayerInputDataTutorial& step = playerInputTutorial.front();
            // Worked out before CheckLastTutorialStep, which removes this step from the list.
            allowed = step.inputType == userInputType::click && step.clickObject == tapped;
            if (allowed)
                CheckLastTutorialStep(false);
            else
                TutorialRefused(tapped);
        }
        if (allowed)
            Tap(*tapped);
    }
    // In glasses mode StepGlasses decides about the marker in every frame, so it is left alone
    // here.
    if (!GlassesMode::IsOn())
        SetVisible(twistSeeker, false);
    tempStartObject.Reset();
    tempEndObject.Reset();
    swiped = false;
    drag = false;
    refusedThisPress = false;
    if (PressFeedback* feedback = pressFeedback.Get())
        feedback->Released();
    SetVisible(seeker[0], false);
    SetVisible(seeker[1], false);
}

// Expects an active character, which StepRelease has checked. A tile is tried as the astronaut's
// own, then for something to use, then as a place to walk to; a character becomes the active one.
void PlayerInput::Tap(GameObject& tapped)
{
    GameObject* active = activePlayer.Get();
    if (tapped.CompareTag("Face")) {
        const Transform* stand = active->transform().parent();
        // The character hangs from a stand and the stand from the tile, so its tile is two levels
        // up.
        const Transform* under = stand != nullptr ? stand->parent() : nullptr;
        const CubeMotion* cube = CubeMotion::instance.Get();
        if (&tapped.transform() == under && (cube == nullptr || !cube->IsCubeRotating())) {
            // A tap on the astronaut's own tile: where it can go from here.
            if (PressFeedback* feedback = pressFeedback.Get())
                feedback->ShowReachable();
            return;
        }
        // The own tile was answered above; what remains is a tap during a turn, which is ignored.
        if (&tapped.transform() == under || (cube != nullptr && cube->IsCubeRotating()))
            return;
        for (Behaviour* b : tapped.GetComponentsInChildren<Behaviour>()) {
            // Actions are found by asking whether a behaviour also implements IActionObj; others
            // give null and are passed over.
            IActionObj* action = dynamic_cast<IActionObj*>(b);
            if (action != nullptr && action->Active() && action->CanInteract()) {
                action->Interact();
                if (CharacterMovement* movement = active->GetComponent<CharacterMovement>())
                    if (GameObject* feedback = movement->feedback.Get())
                        if (FeddbackControl* control = feedback->GetComponent<FeddbackControl>())
                            control->ShowFeedBackPositive(tapped);
                // The first usable action takes the tap, so the character does not walk there as
                // well.
                return;
            }
        }
        if (CharacterMovement* movement = active->GetComponent<CharacterMovement>())
            movement->movePlayer(&tapped, true);
        return;
    }
    if (tapped.CompareTag("Player")) {
        if (playerCount > 1) {
            if (Player* current = active->GetComponent<Player>())
                current->Deactivate();
            if (Player* next = tapped.GetComponent<Player>())
                next->Activate();
        }
        // Later taps and walks use this character, even when there is no marker to move.
        activePlayer = &tapped;
    }
}

void PlayerInput::ActivateNextTutorialStep()
{
    if (playerInputTutorial.empty())
        return;
    for (const Ref<GameObject>& o : playerInputTutorial.front().objectsToDisplay)
        SetVisible(o, true);
}

void PlayerInput::CheckLastTutorialStep(bool clicked)
{
    // This part depends on the argument and runs even when no steps are left; the calls from the
    // input steps here pass false.
    if (clicked && GlassesMode::IsOn())
        if (GameController* gc = GameController::instance.Get())
            gc->ShowCube();
    if (playerInputTutorial.empty())
        return;
    for (const Ref<GameObject>& o : playerInputTutorial.front().objectsToDisplay) {
        if (GameObject* shown = o.Get())
            if (TutorialHintText* words = shown->GetComponent<TutorialHintText>())
                words->Done();
        // Done is called first, while the hint is still showing.
        SetVisible(o, false);
    }
    // The step is gone before the event fires, so listeners find the following one at the front.
    // References to the old first step are no longer valid.
    playerInputTutorial.erase(playerInputTutorial.begin());
    OnTutorialStepDone.Invoke();
    if (playerInputTutorial.empty())
        return;
    const int delay = playerInputTutorial.front().startDelaySeconds;
    // Only the display waits for the delay. The new step already decides which input is accepted.
    if (delay <= 0)
        ActivateNextTutorialStep();
    else
        Invoke(static_cast<float>(delay), [this] { ActivateNextTutorialStep(); });
}

void PlayerInput::TutorialRefused(GameObject* pressed)
{
    // Once per press: a held swipe is refused on every frame it rests on the wrong tile.
    if (refusedThisPress || playerInputTutorial.empty())
        return;
    // StepRelease clears this, so the next press can be refused again.
    refusedThisPress = true;
    RemindTutorial();
    GameObject* active = activePlayer.Get();
    CharacterMovement* movement = active != nullptr ? active->GetComponent<CharacterMovement>() : nullptr;
    GameObject* feedback = movement != nullptr ? movement->feedback.Get() : nullptr;
    FeddbackControl* control = feedback != nullptr ? feedback->GetComponent<FeddbackControl>() : nullptr;
    // The negative sign is shown on a tile only; the reminder above comes for anything else too.
    if (control != nullptr && pressed != nullptr && pressed->CompareTag("Face"))
        control->ShowFeedBackNegative(*pressed);
}

// Draws attention again to the hints of the current step: texts repeat themselves and a hand is
// nudged. Objects that no longer exist are passed over.
void PlayerInput::RemindTutorial()
{
    if (playerInputTutorial.empty())
        return;
    for (const Ref<GameObject>& o : playerInputTutorial.front().objectsToDisplay) {
        GameObject* shown = o.Get();
        if (shown == nullptr)
            continue;
        if (TutorialHintText* words = shown->GetComponent<TutorialHintText>())
            words->Remind();
        if (TutorialHand* hand = shown->GetComponentInChildren<TutorialHand>())
            hand->Nudge();
    }
}

void PlayerInput::SetSeekerPosition(const Vector2& screenPos, int seekerId)
{
    GameObject* marker = seeker[static_cast<size_t>(seekerId)].Get();
    const Camera* cam = tmpCam.Get();
    if (marker == nullptr || cam == nullptr)
        return;
    // The third number is the distance from the camera, so the marker floats 8 units in front of
    // it under the finger.
    marker->transform().SetPosition(cam->ScreenToWorldPoint(Vector3(screenPos, 8.0f)));
    Vector3 facing = cam->transform().forward();
    facing.y = 0.0f;
    // With the height removed the marker stands upright. A camera looking straight up or down
    // leaves no direction, and the old rotation is kept.
    if (glm::length(facing) > 1e-6f)
        marker->transform().SetRotation(Rotation::LookRotation(facing, Vec3::up));
}

Vector2 PlayerInput::getFixedTouchDiff(const Vector2& touchPos, int i) const
{
    return lastPos[static_cast<size_t>(i)] - touchPos;
}

void PlayerInput::SetSingleLast()
{
    // If the remembered finger is not among the touches, the old position stays.
    for (const Touch& t : Input::touches)
        if (t.fingerId == sesionFingerId)
            lastPositon = t.position;
}

// Returns true when asked to turn AR on and false when turning it off. True does not mean AR is
// running: arOn is set later, when the service answers that it is supported.
bool PlayerInput::ToggleAr(std::function<void()> activated, std::function<void()> notActivated)
{
    ArService* ar = ArMode::service.get();
    if (!arOn) {
        if (ar == nullptr)
            return true;
        // The answer may come after this object is gone, so the callback holds a Ref and checks it
        // instead of using a plain pointer.
        Ref<PlayerInput> self(this);
        ar->ArSupported(
            [self, activated] {
                PlayerInput* input = self.Get();
                ArService* holder = ArMode::service.get();
                if (input == nullptr || holder == nullptr)
                    return;
                Analytics::CustomEvent("ArTurnOn");
                input->arOn = true;
                SetVisible(input->normalCam, false);
                // The planet stays hidden until PlaceObject sets it down.
                SetVisible(input->baseCube, false);
                input->placementPoseIsValid = false;
                input->UpdatePlacementIndicator();
                input->ArPlacing = true;
                holder->ActivateAr();
                // From here pointer rays start from the AR camera; turning AR off points tmpCam
                // back to the normal one.
                input->tmpCam = holder->getArCamera();
                for (const Ref<GameObject>& o : input->arDeactivateObjects)
                    SetVisible(o, false);
                if (activated)
                    activated();
            },
            [notActivated] {
                if (notActivated)
                    notActivated();
            });
        return true;
    }
    if (ar == nullptr)
        return false;
    Analytics::CustomEvent("ArTurnOff");
    arOn = false;
    ArPlacing = false;
    ar->DeactivateAr();
    for (const Ref<GameObject>& o : arDeactivateObjects)
        SetVisible(o, true);
    SetVisible(normalCam, true);
    if (GameObject* cam = normalCam.Get())
        tmpCam = cam->GetComponent<Camera>();
    placementPoseIsValid = false;
    UpdatePlacementIndicator();
    // Needed after the call above, which shows the hint whenever the pose is not valid.
    SetVisible(hintIndicator, false);
    SetVisible(placementIndicator, false);
    SetVisible(baseCube, true);
    // Undoes the move made by PlaceObject.
    if (GameObject* cube = baseCube.Get())
        cube->transform().SetPosition(Vec3::zero);
    return false;
}

void PlayerInput::UpdatePlacementPose()
{
    ArService* ar = ArMode::service.get();
    const Camera* cam = tmpCam.Get();
    if (ar == nullptr || cam == nullptr) {
        placementPoseIsValid = false;
        return;
    }
    // The surface is looked for under the middle of the view, not under the finger.
    const Vector3 centre = cam->ViewportToScreenPoint(Vector3(0.5f, 0.5f, 0.0f));
    const std::vector<ArPose> hits = ar->Raycast(Vector2(centre));
    placementPoseIsValid = !hits.empty();
    if (!placementPoseIsValid)
        return;
    // Takes the first hit the service lists.
    placementPose = hits.front();
    Vector3 facing = cam->transform().forward();
    facing.y = 0.0f;
    // Replaces the surface's rotation with the camera's level heading. When the camera looks
    // straight down there is none, and the surface's own stays.
    if (glm::length(facing) > 1e-6f)
        placementPose.rotation = Rotation::LookRotation(Vec3::Normalized(facing), Vec3::up);
}

// Shows one of the two: the indicator on the surface found, or the hint while there is none.
void PlayerInput::UpdatePlacementIndicator()
{
    if (placementPoseIsValid) {
        SetVisible(hintIndicator, false);
        SetVisible(placementIndicator, true);
        if (GameObject* indicator = placementIndicator.Get())
            indicator->transform().SetPositionAndRotation(placementPose.position, placementPose.rotation);
    } else {
        SetVisible(placementIndicator, false);
        SetVisible(hintIndicator, true);
    }
}

void PlayerInput::PlaceObject()
{
    ArPlacing = false;
    placementPoseIsValid = false;
    UpdatePlacementIndicator();
    // Has to come after the update, which has just switched the hint on.
    SetVisible(hintIndicator, false);
    SetVisible(baseCube, true);
    if (GameObject* cube = baseCube.Get()) {
        // The planet sits on the surface: its centre is raised by the reach of its cubelets.
        float reach = 0.0f;
        // Finds the greatest height difference between a part tagged "Cube" and the pivot, above
        // or below it.
        for (Transform* t : cube->GetComponentsInChildren<Transform>(true))
            if (t->gameObject().CompareTag("Cube"))
                reach = std::max(reach, std::fabs(t->position().y - cube->transform().position().y));
        // The extra 0.5 is for the half of a cubelet beyond its centre: with centres up to 1 away
        // the planet is raised by 1.5. With no cubelets found it is not raised.
        const Vector3 lift(0.0f, reach > 0.0f ? reach + 0.5f : 0.0f, 0.0f);
        // Takes only the position of the pose; the planet itself is set down unrotated.
        cube->transform().SetPositionAndRotation(placementPose.position + lift, Rotation::identity);
    }
}
