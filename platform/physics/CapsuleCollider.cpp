// CapsuleCollider: the capsule in world space, as a segment and a radius.
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

// Reduces the capsule to the segment between its cap centres plus a radius, using absolute scale
// so that mirrored objects keep positive sizes.
WorldShape CapsuleCollider::GetWorldShape() const
{
    const Transform& t = transform();
    const Vector3 s = glm::abs(t.lossyScale());
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider on '" + name() + "': direction must be 0, 1 or 2; using 1 (y)");
        axis = 1;
    }
    const float along = s[axis];
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::fabs(radius) * across;
    // Height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5; a height below the diameter clamps to
    // 0, so both ends coincide and a sphere remains.
    const float half = std::max(0.0f, std::fabs(height) * along * 0.5f - r);
    Vector3 localAxis{0.0f};
    localAxis[axis] = 1.0f;
    const Vector3 worldAxis = t.rotation() * localAxis;
    const Vector3 c = t.TransformPoint(center);
    return CapsuleShape{c - worldAxis * half, c + worldAxis * half, r};
}
