// PortalPath: carries its object endlessly round a closed loop of waypoints (the children of
// `pathHolder`, in child order), pausing a moment at each: a portal or gate that drifts.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

class PortalPath : public Behaviour {
public:
    Ref<Transform> pathHolder;
    float speed = 5.0f;     // units per second
    float waitTime = 0.3f;  // seconds at each waypoint
    int startPlace = 0;     // the first waypoint; at most the count less two

    std::vector<Vector3> waypoints;
    int targetIndex = 0;

    void Start() override;

private:
    Routine Follow();
};
