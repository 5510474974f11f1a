// NavModifierVolume: the box test.
#include "platform/nav/NavModifierVolume.h"

#include "platform/core/GameObject.h"

#include <cmath>

bool NavModifierVolume::IsLive() const { return enabledSelf && !IsDestroyPending() && gameObject().activeInHierarchy(); }

bool NavModifierVolume::Contains(const Vector3& worldPoint) const
{
    const Vector3 local = transform().InverseTransformPoint(worldPoint) - center;
    // abs accepts a negative size, and the small margin keeps points on the box's side inside
    // despite rounding: size 1 gives 0.5001.
    const Vector3 half = glm::abs(size) * 0.5f + Vector3(1e-4f);
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z;
}
