// SphereCollider: the sphere in world space.
#include "platform/physics/SphereCollider.h"

#include "platform/core/GameObject.h"

#include <algorithm>

// Places the center through the full transform and keeps the radius non-negative: radius 0.5 under
// scale (1, -3, 2) becomes 1.5.
WorldShape SphereCollider::GetWorldShape() const
{
    const Transform& t = transform();
    const Vector3 s = glm::abs(t.lossyScale());
    return SphereShape{t.TransformPoint(center), std::fabs(radius) * std::max({s.x, s.y, s.z})};
}
