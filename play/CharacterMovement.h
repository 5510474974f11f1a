// CharacterMovement: walks a character over the tiles along a navigation path — turning its model
// toward where it heads, riding along on the tile it last stepped onto, idling while it stands,
// stopping at stars — and makes the final jump into the ship. Answers a tap on a tile it cannot
// reach with negative feedback, and on the closed ship with an escalating hint.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshPath.h"

#include <optional>

class Animator;
class NavAgent;
class ParticleSystem;

class CharacterMovement : public Behaviour {
public:
    Ref<Transform> myTransform;
    Ref<Animator> myAnim;
    float rotSpeed = 60.0f;  // the model turns at rotSpeed × 5 degrees per second
    bool move = false;
    Ref<ParticleSystem> walkDust;
    bool randomIdleRunning = false;
    float minIdleWait = 4.0f;
    float maxIdleWait = 9.0f;
    Ref<GameObject> feedback;
    NavMeshPath path;
    Ref<NavAgent> m_Agent;
    Vector3 targetPos{0.0f};
    static inline Ref<GameObject> baseFlagObject;
    static inline Event<> OnMoveFinished;
    bool endAnimation = false;
    float jumpTime = 0.0f;
    Vector3 jumpStart{0.0f};
    Vector3 jumpEnd{0.0f};
    Vector3 jumpHeight{0.0f, 1.0f, 0.0f};
    Vector3 rotationFix{0.0f};
    Quaternion jumpRotStart{1, 0, 0, 0};
    Quaternion jumpRotEnd{1, 0, 0, 0};
    int shipNotActiveClickedCounter = 0;
    int shipNotActiveClickedDisplayed = 0;

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    void Init();
    void movePlayer(GameObject* endTransform, bool showFeedback);
    bool IsPlayerInMove() const { return move; }
    void PlayerFall();
    void NoFeedback(GameObject& tile);
    void Stop(GameObject* stopAt);
    Routine JumpToShip();
    Routine LerpPlayerToPosition(Ref<GameObject> stopAt);
    static Vector3 JumpLerp(const Vector3& start, const Vector3& end, float t) { return start + (end - start) * t; }
    static Vector3 JumpCurve(const Vector3& start, const Vector3& mid, const Vector3& end, float t)
    {
        return JumpLerp(JumpLerp(start, mid, t), JumpLerp(mid, end, t), t);
    }
    std::optional<NavMeshPath> GetCompletePath(const Vector3& startPoint, const Vector3& endPoint) const;
    GameObject* GetFlagTile() const { return baseFlagObject.Get(); }
    GameObject* GetPathToFlag() const;

private:
    Routine randomIdle();
    void Broadcast() const;
    void SetWalk(bool walking) const;
    void Trigger(const std::string& name) const;
    void StopDust() const;
    void TurnModel();
};
