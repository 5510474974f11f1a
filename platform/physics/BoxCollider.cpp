// BoxCollider: the box in world space.
#include "platform/physics/BoxCollider.h"

#include "platform/core/GameObject.h"

// Builds the oriented box from the current transform: the centre takes the full transform, the
// axes only the rotation, and scale goes into the half extents, made positive.
WorldShape BoxCollider::GetWorldShape() const
{
    const Transform& t = transform();
    const Quaternion r = t.rotation();
    const Vector3 s = t.lossyScale();
    OrientedBox box;
    box.center = t.TransformPoint(center);
    box.axes[0] = r * Vec3::right;
    box.axes[1] = r * Vec3::up;
    box.axes[2] = r * Vec3::forward;
    box.halfExtents = glm::abs(size * s) * 0.5f;
    return box;
}
