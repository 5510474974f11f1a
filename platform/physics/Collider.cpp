// Collider: liveness and the attached body; the shapes live in the subclasses.
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

Collider::Collider() { Physics::EnsureInstalled(); }

bool Collider::IsLive() const { return enabledSelf && !IsDestroyPending() && gameObject().activeInHierarchy(); }

Rigidbody* Collider::attachedRigidbody() const
{
    if (bodyVersion != HierarchyVersion()) {
        body = GetComponentInParent<Rigidbody>();
        bodyVersion = HierarchyVersion();
    }
    return body;
}
