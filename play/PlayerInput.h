// PlayerInput: turns the pointer into the level's actions — a swipe from a tile to its neighbour
// twists a layer, a tap walks the astronaut (or works the tile's device), a drag on empty space
// turns the planet, two fingers turn it about the view axis, a double tap on empty space turns it
// back to the astronaut. Also runs the tutorial steps, the phone-AR placement and, in glasses
// mode, takes its pointer from the wand. On the object tagged "GameController", switched on and
// off by GameController.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "play/GlassesMode.h"
#include "play/PlayerInputDataTutorial.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Camera;
class PressFeedback;
struct RaycastHit;

class PlayerInput : public Behaviour {
public:
    static inline Ref<PlayerInput> instance;
    // Raised each time a tutorial step is done (its click sound listens).
    static inline Event<> OnTutorialStepDone;

    Vector3 startPos{0.0f};
    int layerMaskPlanet = 256;
    int layerMaskMultiChars = 1280;  // layers 8 and 10: tiles and characters
    int layermaskSingleChar = 256;   // layer 8: tiles
    int layerMaskStanding = 512;     // layer 9: what stands on a tile, pressed as that tile
    float minSwipe = 30.0f;          // pixels
    // A press selects whatever tile it hits; a swipe's second tile only near its centre.
    float twistCenterDistEnd = 0.4f;
    float dragStartDelay = 0.1f;
    Ref<GameObject> activePlayer;
    Ref<GameObject> tempStartObject;
    Ref<GameObject> tempEndObject;
    bool swiped = false;
    bool drag = false;
    int playerCount = 0;
    int sesionFingerId = 0;
    Vector2 lastPositon{0.0f};
    float time = 0.0f;  // double-tap window left
    float dragTimer = 0.0f;
    float doubleTapTime = 0.3f;
    int doubleTapCounter = 0;
    std::array<Vector2, 2> currentPos{Vector2(0.0f), Vector2(0.0f)};
    std::array<Vector2, 2> lastPos{Vector2(0.0f), Vector2(0.0f)};
    int dizzyCounter = 0;
    bool blockTwists = false;
    bool blockRot = false;
    bool cubeMoving = false;
    std::vector<PlayerInputDataTutorial> playerInputTutorial;
    std::array<Ref<GameObject>, 2> seeker;
    bool ArPlacing = false;
    ArPose placementPose;
    bool placementPoseIsValid = false;
    Ref<GameObject> baseCube;
    bool arOn = false;
    Ref<Camera> tmpCam;
    Ref<GameObject> placementIndicator;
    Ref<GameObject> hintIndicator;
    std::vector<Ref<GameObject>> arDeactivateObjects;
    Ref<GameObject> normalCam;
    Ref<GameObject> twistSeeker;
    Vector3 twistSeekerPos{0.0f};
    bool t5TriggerPressed = false;
    Vector3 startT5Dir{0.0f};

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    bool TriggerDown();
    bool Trigger();
    bool TriggerUp();
    bool T5TriggerDown();
    bool T5Trigger();
    bool T5TriggerUp();
    bool MinDistTraveled() const;
    bool ToggleAr(std::function<void()> activated, std::function<void()> notActivated);
    bool ArActive() const { return arOn; }
    void AddArDeactivateObject(GameObject& objectToAdd) { arDeactivateObjects.emplace_back(&objectToAdd); }
    void ActivateNextTutorialStep();
    // The current tutorial step's words and hand again (a gesture it does not teach, a hint).
    void RemindTutorial();
    void CheckLastTutorialStep(bool clicked);
    void SetSeekerPosition(const Vector2& screenPos, int seekerId);
    Vector2 getFixedTouchDiff(const Vector2& touchPos, int i) const;
    void SetSingleLast();
    void UpdatePlacementPose();
    void UpdatePlacementIndicator();
    void PlaceObject();
    GameObject* getStartPlayer(const std::vector<GameObject*>& players) const;

    // What a pointer hit means: the tile under whatever was hit (a star, the ship or a device
    // standing on a tile counts as that tile), or the character hit; anything else as it is.
    static GameObject* PressedObject(const RaycastHit& hit);
    // How far the hit lies from the centre of `object`, measured across its surface.
    static float DistanceFromCentre(const RaycastHit& hit, const GameObject& object);

private:
    Routine TwistMarker();
    // `standing`: what stands on the tiles is hit too (presses and taps, not a swipe's end).
    bool CastPointer(RaycastHit& hit, bool standing = true) const;
    Vector2 PointerScreenPosition() const;
    bool ActiveCharacterWalking() const;
    // The per-frame steps; each returns false when the rest of the frame is skipped.
    void StepPress();
    bool StepTwist();
    void StepPressOnNothing();
    bool StepGlasses();
    bool StepDrag();
    void StepArrowKeys();
    void StepAimFeedback();
    // How far a finger would move each frame to turn the planet as fast as a held arrow key.
    static constexpr float arrowKeyPixels = 6.0f;
    // The one finger a drag follows: the single touch, or the held mouse on a desktop.
    std::optional<Touch> SingleFinger() const;
    // The finger id the mouse drags with; touch ids from the platform are never negative.
    static constexpr int mouseFingerId = -1;
    void StepRelease();
    // A gesture the current tutorial step does not teach: the step's words and hand again, and
    // the refusal marked on the pressed tile.
    void TutorialRefused(GameObject* pressed);
    bool refusedThisPress = false;
    Ref<PressFeedback> pressFeedback;
    void Tap(GameObject& tapped);
    static void SetVisible(const Ref<GameObject>& object, bool visible);

    RoutineId markerRoutine = 0;
};
