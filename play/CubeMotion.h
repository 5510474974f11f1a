// CubeMotion: the twistable planet. Turns one layer (slice) of cubelets by a quarter turn with a
// pop-out swell — the player's swipe, the undo of the last twist, a random shuffle — announcing
// each turn's start and end; turns the whole cube for viewing (drag, two fingers, held) and can
// turn it so the astronaut stands on top again. On the cube root, whose parent is the pivot.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <vector>

class GameController;

class CubeMotion : public Behaviour {
public:
    static inline Ref<CubeMotion> instance;
    static inline Event<> OnTurn;
    static inline Event<> OnTurnFinished;

    Ref<GameController> gameController;
    Ref<GameObject> rotObject;
    Ref<Transform> rotObjectTransform;
    Ref<Transform> myTransform;
    // Configured on the scene object.
    float speed = 360.0f;                // slice turn, degrees per second
    float speedFocusAstornaut = 240.0f;  // degrees per second
    bool isRotating = false;
    std::vector<Ref<GameObject>> cubeObjects;
    float zRotSpeed = 34.0f;
    float holdRotSpeed = 90.0f;
    float CubeRotationSpeed = 20.0f;
    bool firstRun = false;
    Ref<GameObject> player;
    std::vector<Ref<GameObject>> preMoveOb;
    std::vector<Ref<GameObject>> preEndOb;
    bool isSchuffleing = false;
    bool isSpin = false;
    bool isMovingBackwards = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Who asks for a twist. The numbers are the ones the level code has always passed.
    enum class SpinType {
        Swipe = 0,    // the player's swipe: refused unless the tiles are neighbours, then recorded for undo
        Undo = 1,     // taking back the last recorded twist
        Shuffle = 3,  // the start-up shuffle
    };
    bool SpinSide(GameObject& touchedTile, GameObject& endPos, SpinType type);
    void FillObjectsInRot(GameObject& touchedObject, const Vector3& relativePosToFace, const Vector3& swipe, SpinType type);
    bool IsCubeRotating() const { return isRotating || isSchuffleing || isMovingBackwards; }
    int GetBackwardsCount() const { return static_cast<int>(preMoveOb.size()); }
    void Backwards();
    void RandomShuffle();
    void RotateCubeAroudAxis(const Vector2& dir, GameObject& camera);
    void RotateCubeAroud2FingerAxis(const Vector3& currentDir, const Vector3& prevdir);
    void RotateCubeAroudGivenAxisInTime(int axis, int direction);
    void ResetCubeRot();
    void AfterRotation(bool autoWalk);
    void resetRotObject();
    std::vector<Transform*> CubesInTansform(Transform& transformToSearchIn) const;

    // The uniform scale of the turning slice at its current angle: 1 at 0° and 90°, 1.2 at 45°.
    static float PopOutScale(const Vector3& localEulerAngles);
    // The layer (axis, direction) a swipe on a tile turns, as FillObjectsInRot chooses it.
    struct SliceChoice {
        int axis = 0;
        int direction = 1;
    };
    static SliceChoice ChooseSlice(const Vector3& relativePosToFace, const Vector3& swipe);

private:
    Routine lerpRot(int direction, int axis);
    Routine RandomShuffleing();
    Routine FocusAstronaut();
};
