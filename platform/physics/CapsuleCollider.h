// CapsuleCollider: a capsule around `center` (local space) whose `height` (end to end, caps
// included) runs along the local axis `direction` (0 = x, 1 = y, 2 = z). The height scales with
// that axis, the radius with the larger of the other two; a height below 2 × radius is a sphere.
#pragma once
#include "platform/physics/Collider.h"

class CapsuleCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    WorldShape GetWorldShape() const override;
};
