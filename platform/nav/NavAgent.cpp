// NavAgent: path following in the fixed step, link stops, and the agents' engine system.
#include "platform/nav/NavAgent.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavGraph.h"
#include "platform/nav/NavLink.h"
#include "platform/time/Time.h"

namespace {
// Walks agents along planned paths at a fixed speed, in one engine system shared by all of them. A
// path is a list of corners with one segment between each pair; nextCorner is the corner being
// walked to, so the current segment is nextCorner - 1. SetDestination plans and SetPath starts the
// walk, then Simulate advances it each fixed step until ArriveAtEnd clears the corners. At a link
// the agent may halt with onLink set, and it goes on only after CompleteOffMeshLink.
int agentSystem = 0;
constexpr float kTiny = 1e-6f;
// SetDestination is lenient about where the target lies: the tile's own origin will do.
constexpr float kDestinationRadius = 1.0f;
}  // namespace

void NavAgent::EnsureInstalled()
{
    // Asks the engine instead of keeping a flag, so the system is added again if the engine no
    // longer has it.
    if (Engine::HasSystem(agentSystem))
        return;
    agentSystem = Engine::AddSystem(Engine::Phase::FixedStep, [] {
        for (NavAgent* agent : FindObjectsOfType<NavAgent>())
            if (agent->isActiveAndEnabled() && !agent->IsDestroyPending())
                agent->Simulate(Time::deltaTime);
    });
}

void NavAgent::OnEnable()
{
    EnsureInstalled();
    simulatedPosition = transform().position();
}

void NavAgent::OnDisable() { ResetPath(); }

// With updatePosition off, the agent walks on in simulatedPosition and leaves the object where it
// is.
Vector3 NavAgent::CurrentPosition() const { return updatePosition ? transform().position() : simulatedPosition; }

void NavAgent::WritePosition(const Vector3& position)
{
    simulatedPosition = position;
    if (updatePosition)
        transform().SetPosition(position);
}

Vector3 NavAgent::CornerPosition(size_t corner) const
{
    const auto& segs = currentPath.segments;
    Vector3 up = currentUp;
    // Corner k is the end of segment k - 1, so corner 2 takes segs[1].endUp; corner 0 has no
    // segment before it and takes the first one's startUp.
    if (!segs.empty())
        up = corner == 0 ? segs.front().startUp : segs[std::min(corner, segs.size()) - 1].endUp;
    return currentPath.corners[corner] + up * baseOffset;
}

bool NavAgent::SetDestination(const Vector3& target)
{
    if (!isActiveAndEnabled()) {
        Log::Error("NavAgent.SetDestination on '" + name() +
                   "': the agent is disabled or its object inactive; enable it before giving it a destination");
        return false;
    }
    NavMeshPath planned;
    if (!NavMeshInternal::CurrentGraph().FindPath(CurrentPosition(), target, areaMask, planned, kDestinationRadius)) {
        ResetPath();
        return false;
    }
    return SetPath(planned);
}

bool NavAgent::SetPath(const NavMeshPath& newPath)
{
    // The corners must number one more than the segments, since the code below reads segment
    // nextCorner - 1 without a check. A bad path also drops the one being followed.
    if (newPath.status == NavMeshPathStatus::PathInvalid || newPath.corners.empty() ||
        newPath.segments.size() + 1 != newPath.corners.size()) {
        ResetPath();
        return false;
    }
    currentPath = newPath;
    destinationPoint = newPath.corners.back();
    // Corner 0 is where the path starts, so walking begins towards corner 1. A path with a single
    // corner has arrived already, and SetPath still returns true.
    nextCorner = 1;
    onLink = false;
    currentVelocity = Vec3::zero;
    if (!currentPath.segments.empty())
        currentUp = currentPath.segments.front().startUp;
    if (nextCorner >= currentPath.corners.size())
        ArriveAtEnd();
    return true;
}

void NavAgent::ResetPath()
{
    currentPath.ClearCorners();
    nextCorner = 0;
    onLink = false;
    currentVelocity = Vec3::zero;
}

void NavAgent::ArriveAtEnd()
{
    const NavMeshPathStatus status = currentPath.status;
    currentPath.ClearCorners();
    // The status is carried over the clearing, so it outlasts the corners of a finished path.
    currentPath.status = status;
    nextCorner = 0;
    onLink = false;
}

bool NavAgent::Warp(const Vector3& position)
{
    ResetPath();
    NavGraph::Sample s;
    const NavGraph& graph = NavMeshInternal::CurrentGraph();
    // When no walkable point is found nearby, the agent is still put at the requested position,
    // without baseOffset, and false is returned.
    if (!graph.SamplePoint(position, NavMesh::sampleRadius, -1.0f, areaMask, s)) {
        WritePosition(position);
        return false;
    }
    currentUp = graph.Pieces()[static_cast<size_t>(s.piece)].normal;
    WritePosition(s.point + currentUp * baseOffset);
    return true;
}

void NavAgent::CompleteOffMeshLink()
{
    if (!onLink)
        return;
    const NavPathSegment& link = currentPath.segments[nextCorner - 1];
    currentUp = link.endUp;
    // Must come before nextCorner is advanced, as it places the agent on the link's far end.
    // `link` points into currentPath, so it is also used before ArriveAtEnd can clear the
    // segments.
    WritePosition(CornerPosition(nextCorner));
    onLink = false;
    ++nextCorner;
    if (nextCorner >= currentPath.corners.size())
        ArriveAtEnd();
}

float NavAgent::remainingDistance() const
{
    if (!hasPath())
        return 0.0f;
    // Measured from where the agent is now to the next corner; the full lengths of the later
    // segments are added to it.
    float total = glm::length(CornerPosition(nextCorner) - CurrentPosition());
    for (size_t i = nextCorner; i + 1 < currentPath.corners.size(); ++i)
        total += glm::length(currentPath.corners[i + 1] - currentPath.corners[i]);
    return total;
}

Vector3 NavAgent::steeringTarget() const { return hasPath() ? currentPath.corners[nextCorner] : CurrentPosition(); }

bool NavAgent::isOnNavMesh() const
{
    NavGraph::Sample s;
    return NavMeshInternal::CurrentGraph().SamplePoint(CurrentPosition(), NavMesh::sampleRadius, -1.0f, areaMask, s);
}

OffMeshLinkData NavAgent::LinkDataAt(size_t segment) const
{
    OffMeshLinkData data;
    const NavPathSegment& s = currentPath.segments[segment];
    data.valid = true;
    // A segment without a link object counts as activated.
    data.activated = s.link.Get() == nullptr || s.link->activated;
    data.startPos = currentPath.corners[segment];
    data.endPos = currentPath.corners[segment + 1];
    data.startUp = s.startUp;
    data.endUp = s.endUp;
    data.linkType = s.linkType;
    data.offMeshLink = s.link;
    return data;
}

OffMeshLinkData NavAgent::currentOffMeshLinkData() const { return onLink ? LinkDataAt(nextCorner - 1) : OffMeshLinkData{}; }

OffMeshLinkData NavAgent::nextOffMeshLinkData() const
{
    if (!hasPath())
        return {};
    // While halted on a link, segment nextCorner - 1 is that link, so the search starts one
    // further on.
    for (size_t i = onLink ? nextCorner : nextCorner - 1; i < currentPath.segments.size(); ++i)
        if (currentPath.segments[i].offMeshLink)
            return LinkDataAt(i);
    return {};
}

void NavAgent::Simulate(float seconds)
{
    Vector3 pos = CurrentPosition();
    simulatedPosition = pos;
    currentVelocity = Vec3::zero;
    if (!hasPath() || isStopped || onLink || seconds <= 0.0f)
        return;
    // Checked before moving as well as after, so an agent already within range doesn't take
    // another step.
    if (stoppingDistance > 0.0f && remainingDistance() <= stoppingDistance) {
        ArriveAtEnd();
        return;
    }
    const Vector3 start = pos;
    // The distance this step may cover. At speed 3 and 0.02 seconds it is 0.06: with the corner
    // 0.02 away, the loop reaches it and spends the other 0.04 on the next segment, so corners
    // cost no time.
    float budget = speed * seconds;
    while (budget > kTiny && nextCorner < currentPath.corners.size()) {
        const NavPathSegment& seg = currentPath.segments[nextCorner - 1];
        currentUp = seg.startUp;
        // With autoTraverseOffMeshLink on, a link is walked in a straight line like any other
        // segment.
        if (seg.offMeshLink && !autoTraverseOffMeshLink) {
            // Halt on the link's start until the game crosses it and calls CompleteOffMeshLink.
            pos = CornerPosition(nextCorner - 1);
            onLink = true;
            break;
        }
        const Vector3 target = CornerPosition(nextCorner);
        const float d = glm::length(target - pos);
        if (d <= budget) {
            pos = target;
            budget -= d;
            currentUp = seg.endUp;
            ++nextCorner;
        } else {
            pos += (target - pos) * (budget / d);
            budget = 0.0f;
        }
    }
    WritePosition(pos);
    // The straight line from start to end over the time, so a step that rounds a corner gives less
    // than `speed`.
    currentVelocity = (pos - start) / seconds;
    if (onLink)
        currentVelocity = Vec3::zero;
    if (nextCorner >= currentPath.corners.size() ||
        (stoppingDistance > 0.0f && !onLink && remainingDistance() <= stoppingDistance))
        ArriveAtEnd();

    // Turns about the object's own up axis by at most angularSpeed * seconds. Movement straight
    // along that axis leaves no heading to face, so the rotation is kept.
    if (updateRotation && glm::length(currentVelocity) > kTiny) {
        Transform& t = transform();
        const Vector3 objectUp = t.up();
        const Vector3 heading = Vec3::ProjectOnPlane(currentVelocity, objectUp);
        if (glm::length(heading) > kTiny)
            t.SetRotation(
                Rotation::RotateTowards(t.rotation(), Rotation::LookRotation(heading, objectUp), angularSpeed * seconds));
    }
}
