// World-space collision shapes and the few tests the physics queries need: overlap of two
// shapes, a ray against a shape, bounds. Colliders turn themselves into these each query.
#pragma once
#include "platform/physics/Bounds.h"
#include "platform/physics/Ray.h"

#include <variant>

// A box with unit axes (the collider's rotated local axes) and half extents along them.
struct OrientedBox {
    Vector3 center{0.0f};
    Vector3 axes[3] = {Vec3::right, Vec3::up, Vec3::forward};
    Vector3 halfExtents{0.5f};
};

struct SphereShape {
    Vector3 center{0.0f};
    float radius = 0.5f;
};

// The points within `radius` of the segment a-b (a sphere when a == b).
struct CapsuleShape {
    Vector3 a{0.0f};
    Vector3 b{0.0f};
    float radius = 0.5f;
};

using WorldShape = std::variant<OrientedBox, SphereShape, CapsuleShape>;

namespace Shapes {
// Touching counts as overlapping.
bool Overlap(const WorldShape& a, const WorldShape& b);
bool Contains(const WorldShape& shape, const Vector3& point);
// The first entry of the ray into the shape within maxDistance. A ray that starts inside the
// shape does not hit it (as a camera ray from inside a volume should not report that volume).
bool Raycast(const WorldShape& shape, const Ray& ray, float maxDistance, float& distance, Vector3& normal);
Bounds BoundsOf(const WorldShape& shape);
}  // namespace Shapes
