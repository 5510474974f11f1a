// AgentLinkMover: the crossings of off-mesh links, the cube-edge turn among them.
#include "play/AgentLinkMover.h"

#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/time/Time.h"

#include <cmath>

namespace {
constexpr float sameRotationDegrees = 0.01f;

Vector3 Raised(const Vector3& p, const NavAgent& agent) { return p + Vec3::up * agent.baseOffset; }
}  // namespace

// The result is a turn in root's own frame, so a caller must multiply it on the right of
// root.localRotation.
Quaternion AgentLinkMover::CornerTurn(const Transform& root, const Transform* model, const OffMeshLinkData& link)
{
    // The turn that carries the character's up onto the next face's normal. It is the quarter
    // turn about the model's right axis when the model faces the edge; a model still turning
    // toward the edge (the path bent just before it) would pitch sideways or backwards instead
    // and leave the character lying on, or hanging under, the new face.
    const Vector3 up = root.up();
    const Vector3 next = Vec3::Normalized(link.endUp);
    // The cross product is perpendicular to both normals and as long as the sine of the angle
    // between them. With up (0,1,0) and next (0,0,1) it is (1,0,0), and 90 degrees about that
    // carries up onto next.
    const Vector3 worldAxis = glm::cross(up, next);
    // Parallel or opposite normals give a length near zero and so no usable axis; they and an
    // invalid link take the quarter turn below.
    if (link.valid && glm::length(worldAxis) > 1e-3f) {
        const float degrees = Vec3::Angle(up, next);
        return Rotation::AngleAxis(degrees, Vec3::Normalized(root.InverseTransformDirection(worldAxis)));
    }
    const Vector3 right = model != nullptr ? model->right() : root.right();
    return Rotation::AngleAxis(90.0f, Vec3::Normalized(root.InverseTransformDirection(right)));
}

// 130 / 90 is about 1.44 and gives 90; 140 gives 180; 350 gives 360, the same heading as 0.
float AgentLinkMover::SquareHeading(float yDegrees) { return 90.0f * static_cast<float>(Mathf::RoundToInt(yDegrees / 90.0f)); }

void AgentLinkMover::OnEnable() { StartRoutine(Init()); }

Routine AgentLinkMover::Init()
{
    Ref<NavAgent> agent = GetComponent<NavAgent>();
    myTransform = &transform();
    // With automatic crossing off, the agent stays on a link until CompleteOffMeshLink is called
    // below, which leaves the root to the crossing routines.
    if (NavAgent* a = agent.Get())
        a->autoTraverseOffMeshLink = false;
    for (;;) {
        NavAgent* a = agent.Get();
        if (a != nullptr && a->isOnOffMeshLink()) {
            switch (m_Method) {
            case OffMeshLinkMoveMethod::NormalSpeed: co_await NormalSpeed(agent); break;
            case OffMeshLinkMoveMethod::Parabola: co_await Parabola(agent, 0.1f, 0.5f); break;
            case OffMeshLinkMoveMethod::Curve: co_await Curve(agent, 0.5f); break;
            case OffMeshLinkMoveMethod::test: co_await test(agent); break;
            case OffMeshLinkMoveMethod::Teleport: break;
            }
            // The agent is fetched again because it may have gone during the crossing. Completing
            // the link also keeps the next pass from starting it over.
            if (NavAgent* done = agent.Get())
                done->CompleteOffMeshLink();
        }
        // Every pass ends here, on a link or not; without the wait the loop would spin inside one
        // frame.
        co_await Wait::NextFrame();
    }
}

Routine AgentLinkMover::NormalSpeed(Ref<NavAgent> agent)
{
    NavAgent* a = agent.Get();
    if (a == nullptr)
        co_return;
    const OffMeshLinkData data = a->currentOffMeshLinkData();
    Transform& root = *myTransform;
    // Heights are compared in root's own frame because the character's up differs from face to
    // face. A start at 0 and an end at -0.5 give 0.5 and take the corner; about 0 means a straight
    // slide.
    const float dy = root.InverseTransformPoint(data.startPos).y - root.InverseTransformPoint(data.endPos).y;
    // The link goes over an edge onto a face at another height in the character's frame.
    if (dy > 0.1f || dy < -0.1f) {
        co_await rotateAroundCorner(agent, 0.0f, 0.36f);
        co_return;
    }
    const Vector3 endPoint = Raised(data.endPos, *a);
    const Vector3 from = root.position();
    float t = 0.0f;
    for (;;) {
        // CharacterMovement sets this when the jump into the ship begins. Leaving before the write
        // below keeps this crossing from pulling the root off the jump.
        if (endAnimation)
            co_return;
        NavAgent* live = agent.Get();
        if (live == nullptr)
            co_return;
        root.SetPosition(from + (endPoint - from) * Mathf::Clamp01(t));
        // Progress depends on speed and not on distance: a link of any length takes about 0.7 /
        // speed seconds, so 0.2 s at speed 3.5.
        t += live->speed * Time::deltaTime / 0.7f;
        co_await Wait::NextFrame();
        if (t >= 1.0f)
            co_return;
    }
}

Routine AgentLinkMover::rotateAroundCorner(Ref<NavAgent> agent, float /*height*/, float /*duration*/)
{
    NavAgent* a = agent.Get();
    if (a == nullptr)
        co_return;
    const OffMeshLinkData data = a->currentOffMeshLinkData();
    const Vector3 startPoint = Raised(data.startPos, *a);
    const Vector3 endPoint = Raised(data.endPos, *a);
    Transform& root = *myTransform;

    // Walk onto the link's start first.
    Vector3 from = root.position();
    float tw = 0.0f;
    do {
        NavAgent* live = agent.Get();
        if (live == nullptr)
            co_return;
        root.SetPosition(from + (startPoint - from) * Mathf::Clamp01(tw));
        tw += live->speed * Time::deltaTime / 0.45f;
        co_await Wait::NextFrame();
    } while (tw < 1.0f);

    // While this is set, CharacterMovement::FixedUpdate leaves the model's heading alone, so the
    // squared heading below holds through the turn.
    rotatingAroundCorner = true;
    Transform* model = root.childCount() > 0 ? root.GetChild(0) : nullptr;
    if (model != nullptr) {
        // Face exactly along one of the face's axes, so the right axis lies along the edge.
        Vector3 e = model->localEulerAngles();
        e.y = SquareHeading(e.y);
        model->SetLocalEulerAngles(e);
        Log::Info("corner heading: (" + std::to_string(e.x) + ", " + std::to_string(e.y) + ", " + std::to_string(e.z) + ")");
    }
    // Taken once, after the heading is squared, since the fallback axis is the model's right, and
    // before the root turns, since root's up is an input too.
    const Quaternion target = root.localRotation * CornerTurn(root, model, data);
    NavAgent* live = agent.Get();
    if (live == nullptr)
        co_return;
    const float speed = live->speed;
    from = root.position();
    float t = 0.0f;
    live->isStopped = true;
    // The angle, not t, ends this loop: at 200 degrees a second a quarter turn takes 0.45 s. The
    // slide takes 0.45 / speed seconds, so at speed 2 the root arrives after 0.225 s and the clamp
    // holds it there.
    while (Rotation::Angle(root.localRotation, target) > sameRotationDegrees) {
        root.localRotation = Rotation::RotateTowards(root.localRotation, target, 200.0f * Time::deltaTime);
        root.SetPosition(from + (endPoint - from) * Mathf::Clamp01(t));
        t += speed * Time::deltaTime / 0.45f;
        co_await Wait::NextFrame();
    }
    root.localRotation = target;
    if (NavAgent* after = agent.Get())
        after->isStopped = false;
    rotatingAroundCorner = false;
}

Routine AgentLinkMover::Parabola(Ref<NavAgent> agent, float height, float duration)
{
    NavAgent* a = agent.Get();
    if (a == nullptr)
        co_return;
    const Vector3 endPoint = Raised(a->currentOffMeshLinkData().endPos, *a);
    Transform& root = *myTransform;
    const Vector3 from = root.position();
    float t = 0.0f;
    while (t < 1.0f) {
        // Zero at both ends and equal to height halfway: a height of 0.1 lifts by 0.075 at t =
        // 0.25 and by 0.1 at t = 0.5.
        const float lift = 4.0f * height * (t - t * t);
        root.SetPosition(from + (endPoint - from) * Mathf::Clamp01(t) + Vec3::up * lift);
        t += Time::deltaTime / duration;
        co_await Wait::NextFrame();
    }
}

Routine AgentLinkMover::Curve(Ref<NavAgent> agent, float duration)
{
    NavAgent* a = agent.Get();
    if (a == nullptr)
        co_return;
    const Vector3 endPoint = Raised(a->currentOffMeshLinkData().endPos, *a);
    Transform& root = *myTransform;
    const Vector3 from = root.position();
    float t = 0.0f;
    while (t < 1.0f) {
        const float lift = m_Curve ? m_Curve(t) : 0.0f;
        root.SetPosition(from + (endPoint - from) * Mathf::Clamp01(t) + Vec3::up * lift);
        t += Time::deltaTime / duration;
        co_await Wait::NextFrame();
    }
}

// Moves by the agent's speed in units per second, so a longer link takes longer, and reads the end
// point anew each frame.
Routine AgentLinkMover::test(Ref<NavAgent> agent)
{
    Transform& root = *myTransform;
    for (;;) {
        NavAgent* a = agent.Get();
        if (a == nullptr)
            co_return;
        const Vector3 endPoint = Raised(a->currentOffMeshLinkData().endPos, *a);
        if (root.position() == endPoint)
            co_return;
        root.SetPosition(Vec3::MoveTowards(root.position(), endPoint, a->speed * Time::deltaTime));
        co_await Wait::NextFrame();
    }
}
