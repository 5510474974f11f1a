// PortalPath: the endless follow routine.
#include "mechanics/jungle/PortalPath.h"

#include "platform/time/Time.h"

#include <glm/geometric.hpp>

// Moves the object in straight legs between positions read once at start, so shifting the holder's
// children later has no effect. Start turns away lists and start indices that give no first
// target, and Follow relies on that to index without checks.
void PortalPath::Start()
{
    waypoints.clear();
    if (Transform* holder = pathHolder.Get())
        for (int i = 0; i < holder->childCount(); ++i)
            waypoints.push_back(holder->GetChild(i)->position());
    if (waypoints.size() < 2 || startPlace < 0 || startPlace + 1 >= static_cast<int>(waypoints.size()))
        return;  // no loop to follow (a start on the last waypoint has no first target)
    StartRoutine(Follow());
}

Routine PortalPath::Follow()
{
    transform().SetPosition(waypoints[static_cast<size_t>(startPlace)]);
    targetIndex = startPlace + 1;
    for (;;) {
        const Vector3 target = waypoints[static_cast<size_t>(targetIndex)];
        const Vector3 here = transform().position();
        const Vector3 delta = target - here;
        const float distance = glm::length(delta);
        const float step = speed * Time::deltaTime;
        // Landing on the target when the rest fits into this frame's step prevents overshoot, and
        // the zero test keeps coinciding waypoints away from the division.
        transform().SetPosition(distance <= step || distance == 0.0f ? target : here + delta * (step / distance));
        const Vector3 left = transform().position() - target;
        if (glm::dot(left, left) < 1e-10f) {
            // With four waypoints, index 3 is followed by 0.
            targetIndex = (targetIndex + 1) % static_cast<int>(waypoints.size());
            co_await Wait::Seconds(waitTime);
        }
        co_await Wait::NextFrame();
    }
}
