// Collider: the base of the box, sphere and capsule volumes. A collider is solid (hit by rays,
// found by overlap queries) or, with isTrigger, a volume that reports objects entering and
// leaving it. Shapes follow the object's transform, scale included.
#pragma once
#include "platform/core/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/Shapes.h"

#include <cstdint>

class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override = default;

    // A trigger volume: contacts are reported through OnTriggerEnter / OnTriggerExit. Rays and
    // overlap queries find triggers too.
    bool isTrigger = false;

    // A disabled collider is invisible to queries and leaves every volume it was in (the other
    // side gets OnTriggerExit at the next fixed step).
    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value) { enabledSelf = value; }

    // Enabled, on an active object, not marked for destruction.
    bool IsLive() const;
    // The Rigidbody on this object or the nearest one above it, or null.
    Rigidbody* attachedRigidbody() const;

    // The world-space axis-aligned box around the shape.
    Bounds bounds() const { return Shapes::BoundsOf(GetWorldShape()); }
    // The shape in world space, from the transform as it is now.
    virtual WorldShape GetWorldShape() const = 0;

protected:
    // Joins the physics step (installed once per engine run).
    Collider();

private:
    bool enabledSelf = true;
    // attachedRigidbody as of a hierarchy version: the physics step asks for it every step.
    mutable uint64_t bodyVersion = ~uint64_t{0};
    mutable Rigidbody* body = nullptr;
};
