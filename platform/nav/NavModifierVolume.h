// NavModifierVolume: a box (local `center` and `size`) that gives every piece whose centre lies
// inside it another area, "not walkable" by default, so a road block can close a tile without
// switching its piece off. Live while enabled on an active object; the graph notices changes.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class NavModifierVolume : public Component {
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};
    // The area the pieces inside get; NavMesh::NotWalkable takes them off the graph.
    int area = 1;

    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value) { enabledSelf = value; }
    bool IsLive() const;
    // Whether a world point lies inside the box (rotation and scale of the object included).
    bool Contains(const Vector3& worldPoint) const;

private:
    bool enabledSelf = true;
};
