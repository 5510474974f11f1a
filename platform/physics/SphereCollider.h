// SphereCollider: a sphere around `center` (local space). The radius scales with the largest
// absolute axis of the object's world scale.
#pragma once
#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;

    WorldShape GetWorldShape() const override;
};
