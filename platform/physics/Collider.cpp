// Collider: liveness and the attached body; the shapes live in the subclasses.
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

Collider::Collider()
{
    Physics::EnsureInstalled();
}

bool Collider::IsLive() const
{
    return enabledSelf && !IsDestroyPending() && gameObject().activeInHierarchy();
}

Rigidbody* Collider::attachedRigidbody() const
{
    return GetComponentInParent<Rigidbody>();
}
