// Bounds: an axis-aligned box in world space (centre and half extents), as colliders report it.
#pragma once
#include "platform/core/Math.h"

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half the size on each axis

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    bool Contains(const Vector3& p) const
    {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const
    {
        const Vector3 d = glm::abs(center - o.center), e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
};
