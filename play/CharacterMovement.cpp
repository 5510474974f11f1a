// CharacterMovement: path walking, feedback, idling, stars, the ship hint and the jump.
#include "play/CharacterMovement.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Templates.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Analytics.h"
#include "platform/time/Time.h"
#include "play/AgentLinkMover.h"
#include "play/FeddbackControl.h"
#include "play/GameController.h"
#include "play/IdleSelecter.h"
#include "play/Panels.h"
#include "play/Player.h"
#include "play/Ship.h"

#include <algorithm>
#include <cmath>

namespace {
const char* StatusText(NavMeshPathStatus s)
{
    switch (s) {
    case NavMeshPathStatus::PathComplete: return "PathComplete";
    case NavMeshPathStatus::PathPartial: return "PathPartial";
    case NavMeshPathStatus::PathInvalid: return "PathInvalid";
    }
    return "PathInvalid";
}
}  // namespace

void CharacterMovement::Awake()
{
    path.ClearCorners();
    m_Agent = GetComponent<NavAgent>();
    if (NavAgent* agent = m_Agent.Get()) {
        // The agent starts off. movePlayer enables it for a walk; arrival, Stop and the star and
        // ship triggers disable it again.
        agent->SetEnabled(false);
        // The character keeps the orientation its tile gives it.
        agent->updateUpAxis = false;
    }
    myTransform = &transform();
    baseFlagObject = GameObject::Find("BaseRocketEnd");
    feedback = Templates::Instantiate("Feedback");
}

void CharacterMovement::Init()
{
    walkDust = GetComponentInChildren<ParticleSystem>(true);
    myAnim = GetComponentInChildren<Animator>(true);
}

void CharacterMovement::SetWalk(bool walking) const
{
    if (Animator* anim = myAnim.Get())
        anim->SetBool("Walk", walking);
}

void CharacterMovement::Trigger(const std::string& name) const
{
    if (Animator* anim = myAnim.Get())
        anim->SetTrigger(name);
}

void CharacterMovement::StopDust() const
{
    if (ParticleSystem* dust = walkDust.Get())
        dust->Stop();
}

void CharacterMovement::Broadcast() const
{
    // Gadgets off, animation sounds off.
    gameObject().BroadcastMessage("DisableAll");
    gameObject().BroadcastMessage("StopAudio");
}

// Finds the tile's walk target, tests for a complete path to it and only then starts the agent;
// FixedUpdate notices the arrival. A call during a walk is ignored, so code that wants to redirect
// the character must clear move first.
void CharacterMovement::movePlayer(GameObject* endTransform, bool showFeedback)
{
    if (endTransform == nullptr || endTransform->transform().childCount() == 0 || move)
        return;
    GameObject& tile = *endTransform;
    Transform* child = tile.transform().GetChild(0);
    Transform* marker = child->childCount() > 0 ? child->GetChild(0) : nullptr;
    // A device that owns the tile's walk target (a portal) stands between the tile and it.
    if (marker != nullptr && !marker->CompareTag("tileDestination") && marker->childCount() > 0 &&
        marker->GetChild(0)->CompareTag("tileDestination"))
        marker = marker->GetChild(0)->gameObject().activeInHierarchy() ? marker->GetChild(0) : nullptr;
    // A child tagged Tile needs an active walk target, or the click is refused before a path is
    // sought. A child with another tag may go without one, and its own position becomes the goal.
    if (child->CompareTag("Tile") && (marker == nullptr || !marker->CompareTag("tileDestination"))) {
        NoFeedback(tile);
        return;
    }
    const Vector3 goal = marker != nullptr ? marker->position() : child->position();
    NavAgent* agent = m_Agent.Get();
    // A true result is not enough: the path may be partial, which is refused below just as a
    // blocked tile is.
    const bool found = NavMesh::CalculatePath(myTransform->position(), goal, NavMesh::AllAreas, path);
    if (found) {
        Log::Info(std::string("path status: ") + StatusText(path.status));
        if (path.status == NavMeshPathStatus::PathComplete && agent != nullptr) {
            agent->SetEnabled(true);
            agent->isStopped = true;
            agent->SetDestination(tile.transform().position());
            targetPos = tile.transform().position();
            agent->isStopped = false;
            // Setting this locks out further movePlayer calls, makes FixedUpdate watch for the
            // arrival and ends a running randomIdle.
            move = true;
            Broadcast();
            SetWalk(true);
            if (ParticleSystem* dust = walkDust.Get())
                dust->Play();
            if (showFeedback)
                if (GameObject* fb = feedback.Get())
                    if (FeddbackControl* control = fb->GetComponent<FeddbackControl>())
                        control->ShowFeedBackPositive(tile);
        } else if (showFeedback) {
            NoFeedback(tile);
        }
        return;
    }
    // The ship's tile is off the graph until the last star is taken: hint at the stars.
    if (tile.GetComponentInChildren<Ship>(true) != nullptr) {
        const std::string scene = SceneManager::GetActiveScene().name();
        int stars = 0;
        if (const GameController* gc = GameController::instance.Get())
            stars = gc->stars;
        Analytics::CustomEvent("ClickedNotActiveShip",
                               {{"level", scene}, {"displayed", shipNotActiveClickedDisplayed}, {"stars", stars}});
        // Each hint makes the next one rarer. Counting from zero, the first click is only counted
        // and the second shows the hint; after that two clicks are counted and the third shows it.
        // In scene 103 the very first click does.
        if (shipNotActiveClickedCounter >= shipNotActiveClickedDisplayed + 1 ||
            (scene == "103" && shipNotActiveClickedDisplayed == 0)) {
            // Read before the count goes up: the first hint stays 2 s, the second 2.5 s, and from
            // the seventh on 5 s.
            const float seconds = std::min(3.0f, static_cast<float>(shipNotActiveClickedDisplayed) * 0.5f) + 2.0f;
            if (Panels::CalloutPanel* callout = Panels::CalloutPanel::Instance())
                callout->Show("Collect all the stars to open the ship!", seconds);
            shipNotActiveClickedDisplayed += 1;
            shipNotActiveClickedCounter = 0;
        } else {
            shipNotActiveClickedCounter += 1;
        }
    }
    if (showFeedback)
        NoFeedback(tile);
}

void CharacterMovement::PlayerFall()
{
    Log::Info("Player fall called");
    if (!move && Random::value() < 0.2f)
        Trigger("Fall");
}

void CharacterMovement::NoFeedback(GameObject& tile)
{
    if (GameObject* fb = feedback.Get())
        if (FeddbackControl* control = fb->GetComponent<FeddbackControl>())
            control->ShowFeedBackNegative(tile);
    Broadcast();
    Trigger("no");
}

// Turns only the model, the root's first child, toward the agent's next steering point. The
// direction is taken in the model's own frame, so the yaw found is the turn still missing, not an
// absolute heading; that is why it is multiplied onto the current rotation.
void CharacterMovement::TurnModel()
{
    Transform* model = myTransform->childCount() > 0 ? myTransform->GetChild(0) : nullptr;
    NavAgent* agent = m_Agent.Get();
    if (model == nullptr || agent == nullptr)
        return;
    const Vector3 r = model->InverseTransformPoint(agent->steeringTarget()) - model->localPosition;
    // The length test comes first so that a zero vector is never normalized.
    if (glm::length(r) < 1e-4f || glm::length(glm::cross(Vec3::Normalized(r), Vec3::up)) < 1e-4f)
        return;  // straight above or below: no heading to turn to
    const Quaternion q = Rotation::LookRotation(r, Vec3::up);
    const Vector3 e = model->localEulerAngles();
    const Quaternion desired = model->localRotation * Rotation::Euler(e.x, Rotation::ToEuler(q).y, e.z);
    // The step is capped at rotSpeed * 5 degrees a second: a rotSpeed of 100 turns at most 10
    // degrees in a 0.02 s step.
    model->localRotation = Rotation::RotateTowards(model->localRotation, desired, rotSpeed * 5.0f * Time::fixedDeltaTime);
}

void CharacterMovement::FixedUpdate()
{
    if (move) {
        const AgentLinkMover* link = GetComponent<AgentLinkMover>();
        if (link == nullptr || !link->rotatingAroundCorner)
            TurnModel();
        NavAgent* agent = m_Agent.Get();
        // A pending path has no meaningful remaining distance yet, so it must not count as an
        // arrival.
        if (agent != nullptr && !agent->pathPending() && agent->enabled() &&
            agent->remainingDistance() <= agent->stoppingDistance) {
            SetWalk(false);
            // Within stopping distance the walk animation ends at once, but the move lasts until
            // the agent has no path or stands still.
            if (!agent->hasPath() || agent->velocity() == Vec3::zero) {
                move = false;
                agent->SetEnabled(false);
                StopDust();
                SetWalk(false);
                // Invoked last, when move is already false, so a listener can start the next walk
                // from here.
                OnMoveFinished.Invoke();
            }
        }
    } else if (!randomIdleRunning) {
        StartRoutine(randomIdle());
    }
}

// Runs while the character stands, and FixedUpdate starts it again after each walk. t is the total
// time spent idle, not the time since the last animation: if t passes 5 and a wait of 4 is drawn,
// the next try comes after 9.
Routine CharacterMovement::randomIdle()
{
    randomIdleRunning = true;
    float t = 0.0f;
    float next = Random::Range(minIdleWait, maxIdleWait);
    for (;;) {
        if (move) {
            randomIdleRunning = false;
            co_return;
        }
        t += Time::deltaTime;
        if (t > next) {
            next = t + Random::Range(minIdleWait, maxIdleWait);
            if (IdleSelecter* selecter = GetComponentInChildren<IdleSelecter>()) {
                const int k = selecter->getIdleAnimation(t);
                // Zero or less means no animation this time; the next wait is already drawn.
                if (k > 0)
                    Trigger("Idle" + std::to_string(k));
            }
        }
        co_await Wait::NextFrame();
    }
}

void CharacterMovement::OnTriggerEnter(Collider& other)
{
    Transform& volume = other.transform();
    Transform& root = *myTransform;
    if (volume.CompareTag("tileDestination") && root.parent() != nullptr && !endAnimation) {
        // The character belongs to the tile it last stepped onto, so it rides along on twists.
        if (Transform* tile = volume.parent()) {
            root.SetParent(tile, true);
            root.SetAsFirstSibling();
        }
    }
    // Here the volume itself becomes the parent, not the volume's parent as with a tile.
    if (volume.CompareTag("tileDestinationElevator") && root.parent() != nullptr && !endAnimation) {
        root.SetParent(&volume, true);
        root.SetAsFirstSibling();
    }
    // The flag makes this happen once, and it also stops the two blocks above from moving the
    // character out of the seat afterwards.
    if (volume.CompareTag("EndAnimation") && !endAnimation) {
        endAnimation = true;
        if (AgentLinkMover* link = GetComponent<AgentLinkMover>())
            link->endAnimation = true;
        move = false;
        if (NavAgent* agent = m_Agent.Get())
            agent->SetEnabled(false);
        StopDust();
        SetWalk(false);
        Transform* ship = volume.parent();
        Transform* seat = ship;
        // Goes down three levels of first children; a level without children leaves seat null and
        // ends the search.
        for (int i = 0; i < 3 && seat != nullptr; ++i)
            seat = seat->childCount() > 0 ? seat->GetChild(0) : nullptr;
        if (seat == nullptr) {
            Log::Error("CharacterMovement: the ship has no seat (first child of its model) to jump into");
            return;
        }
        // The world pose is kept, so the local position read next is the jump's start as seen from
        // the seat, and zero is the seat itself. Working in this frame lets the jump follow a
        // moving ship.
        root.SetParent(seat, true);
        jumpStart = root.localPosition;
        jumpEnd = Vec3::zero;
        rotationFix = root.localEulerAngles();
        // Must be read before the reset below. Root times model is the combined rotation, so with
        // the root at identity the model has to take on the whole product.
        const Quaternion before = root.localRotation;
        root.localRotation = Rotation::identity;
        // The model keeps its world orientation while the root snaps upright in the seat.
        if (Transform* model = root.childCount() > 0 ? root.GetChild(0) : nullptr) {
            model->localRotation = before * model->localRotation;
            jumpRotStart = model->localRotation;
        }
        jumpRotEnd = Rotation::identity;
        if (Player* player = GetComponent<Player>())
            player->XrayDisable(0);
        StartRoutine(JumpToShip());
    }
    if (volume.CompareTag("StarCollider")) {
        // Must come before movePlayer, which returns at once while a move is running.
        move = false;
        if (NavAgent* agent = m_Agent.Get())
            agent->SetEnabled(false);
        StopDust();
        Transform* a = volume.parent();
        Transform* b = a != nullptr ? a->parent() : nullptr;
        Transform* starTile = b != nullptr ? b->parent() : nullptr;
        if (starTile != nullptr)
            movePlayer(&starTile->gameObject(), false);
        // movePlayer may just have switched the walk animation on again, so it is cleared after
        // that call and before the celebration.
        SetWalk(false);
        Broadcast();
        Trigger("Celebrate");
    }
    // This kind of star is celebrated without interrupting the walk.
    if (volume.CompareTag("StarColliderHigh")) {
        Broadcast();
        Trigger("Celebrate");
    }
}

void CharacterMovement::Stop(GameObject* stopAt)
{
    move = false;
    if (NavAgent* agent = m_Agent.Get()) {
        agent->ResetPath();
        agent->SetEnabled(false);
    }
    StopDust();
    if (CapsuleCollider* capsule = GetComponent<CapsuleCollider>())
        capsule->SetEnabled(false);
    if (stopAt != nullptr)
        StartRoutine(LerpPlayerToPosition(stopAt));
    SetWalk(false);
}

// Slides at 2.5 units a second until within 0.03 of the target or for about 0.3 s, so it covers
// roughly 0.75 units at most. The target is looked up each frame, so one that moves is followed
// and one that is gone ends the slide.
Routine CharacterMovement::LerpPlayerToPosition(Ref<GameObject> stopAt)
{
    float timer = 0.0f;
    for (;;) {
        GameObject* target = stopAt.Get();
        if (target == nullptr)
            break;
        const Vector3 goal = target->transform().position();
        if (Vec3::Distance(myTransform->position(), goal) <= 0.03f || timer >= 0.3f)
            break;
        myTransform->SetPosition(Vec3::MoveTowards(myTransform->position(), goal, Time::deltaTime * 2.5f));
        timer += Time::deltaTime;
        co_await Wait::NextFrame();
    }
    Log::Info("lerp position over timer: " + std::to_string(timer));
}

Routine CharacterMovement::JumpToShip()
{
    Broadcast();
    Trigger("RocketJump");
    co_await Wait::Seconds(0.2f);
    jumpTime = 0.0f;
    while (jumpTime < 1.0f) {
        Transform& root = *myTransform;
        root.localPosition = JumpCurve(jumpStart, jumpHeight, jumpEnd, jumpTime);
        // Doubling the time finishes the turn halfway through the jump: at 0.25 it is half done,
        // at 0.5 complete.
        if (Transform* model = root.childCount() > 0 ? root.GetChild(0) : nullptr)
            model->localRotation = Rotation::Slerp(jumpRotStart, jumpRotEnd, std::min(1.0f, 2.0f * jumpTime));
        if (Animator* anim = myAnim.Get())
            if (!anim->GetAnimatorTransitionInfo(0).IsName("RocketSit") && jumpTime > 0.7f)
                anim->SetTrigger("RocketSit");
        jumpTime += Time::deltaTime;
        co_await Wait::NextFrame();
    }
    Transform& root = *myTransform;
    // The loop's last write used a time just under 1, so the end is set exactly.
    root.localPosition = jumpEnd;
    // The Animator to launch sits two levels above the seat. The climb relies on the root still
    // being the seat's direct child.
    Transform* seat = root.parent();
    Transform* model = seat != nullptr ? seat->parent() : nullptr;
    Transform* ship = model != nullptr ? model->parent() : nullptr;
    if (ship != nullptr)
        if (Animator* shipAnim = ship->GetComponent<Animator>())
            shipAnim->SetTrigger("Launch");
}

// Leaves the member path untouched, so it can be asked during a walk. A partial path counts as
// none.
std::optional<NavMeshPath> CharacterMovement::GetCompletePath(const Vector3& startPoint, const Vector3& endPoint) const
{
    NavMeshPath result;
    if (NavMesh::CalculatePath(startPoint, endPoint, NavMesh::AllAreas, result) &&
        result.status == NavMeshPathStatus::PathComplete)
        return result;
    return std::nullopt;
}

// Measures from the base player's tile, not from this character. The path itself is dropped: the
// result is the flag tile when it can be reached, and null when it cannot or when the player, its
// tile or the flag is absent.
GameObject* CharacterMovement::GetPathToFlag() const
{
    const Player* base = Player::basePlayer.Get();
    GameObject* flag = GetFlagTile();
    if (base == nullptr || flag == nullptr)
        return nullptr;
    const GameObject* tile = base->GetPlayerTile();
    if (tile == nullptr)
        return nullptr;
    return GetCompletePath(tile->transform().position(), flag->transform().position()) ? flag : nullptr;
}
