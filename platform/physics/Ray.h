// Ray: an origin and a direction, as the pointer, the camera and the physics queries use it.
// The direction is normalised on construction so distances along the ray are in world units.
#pragma once
#include "platform/core/Math.h"

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(Vec3::Normalized(direction_)) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
