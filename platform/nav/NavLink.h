// NavLink: an explicit off-mesh link between two points of the graph (a gap on one face, an
// elevator, a lowered tile). Each end joins the piece under it; an end over no live piece makes
// the link unusable. Switch it with `activated`, enabled or the object's activity: the graph
// notices and rebuilds.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class NavLink : public Component {
public:
    Ref<Transform> startTransform;
    Ref<Transform> endTransform;
    // Walkable both ways; otherwise only from start to end.
    bool biDirectional = true;
    bool activated = true;
    int area = 0;
    // Cost = length × costModifier; a negative value means the plain length.
    float costModifier = -1.0f;

    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    // Enabled, activated, on an active object, with both end transforms alive.
    bool IsLive() const;

private:
    bool enabledSelf = true;
};
