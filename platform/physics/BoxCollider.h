// BoxCollider: a box of `size` around `center`, both in the object's local space.
#pragma once
#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};

    WorldShape GetWorldShape() const override;
};
