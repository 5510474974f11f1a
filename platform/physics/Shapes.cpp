// Overlap, containment and ray tests for boxes, spheres and capsules in world space.
#include "platform/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Answers overlap, containment, ray and bounds queries on world-space shapes; the functions at the
// end pick a helper by the shape the variant holds. Spheres and capsules reduce to a distance from
// a point or segment compared with a radius, while boxes are measured along their own axes. The
// helpers share no state, but they rely on box axes and ray directions having unit length, because
// dot products are read directly as distances. The epsilon mostly bounds squared lengths, so a
// segment shorter than about 0.001 counts as a point.
constexpr float kEps = 1e-6f;

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p)
{
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A capsule whose ends coincide would divide by zero below, so it collapses to the point a.
    if (len2 < kEps)
        return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

float SegmentSegmentDistance(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2)
{
    // Closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEps && e <= kEps)
        return glm::length(p1 - p2);
    if (a <= kEps) {
        // The first segment is a point here, so t is just its projection onto the second, clamped
        // to the ends.
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // The denominator vanishes for parallel segments, where many pairs are equally close;
            // s = 0 is then a valid start and the clamping of t below corrects it.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the point on the second segment, so s must be solved again for that
            // end. With segments (0,0,0)-(4,0,0) and (2,3,0)-(2,1,0), s is 0.5 and t comes out as
            // 1.5; t becomes 1, s stays 0.5, and the distance is 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return glm::length((p1 + d1 * s) - (p2 + d2 * t));
}

// The point of the box nearest to p.
Vector3 ClosestOnBox(const OrientedBox& box, const Vector3& p)
{
    const Vector3 d = p - box.center;
    Vector3 q = box.center;
    for (int i = 0; i < 3; ++i) {
        // Clamping each local coordinate separately gives the nearest point because the axes are
        // perpendicular. A point inside the box is returned unchanged, up to rounding, so its
        // distance is about zero.
        const float dist = std::clamp(glm::dot(d, box.axes[i]), -box.halfExtents[i], box.halfExtents[i]);
        q += box.axes[i] * dist;
    }
    return q;
}

float BoxPointDistance(const OrientedBox& box, const Vector3& p) { return glm::length(p - ClosestOnBox(box, p)); }

// Distance from a segment to a box. The distance to a convex set along a line is convex, so a
// ternary search finds its minimum.
float BoxSegmentDistance(const OrientedBox& box, const Vector3& a, const Vector3& b)
{
    float lo = 0.0f, hi = 1.0f;
    // Each pass keeps two thirds of the interval, so 60 passes shrink it to about 3e-11 of the
    // segment. On a tie the minimum lies between m1 and m2, so dropping the part above m2 cannot
    // lose it.
    for (int i = 0; i < 60; ++i) {
        const float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
        if (BoxPointDistance(box, a + (b - a) * m1) <= BoxPointDistance(box, a + (b - a) * m2))
            hi = m2;
        else
            lo = m1;
    }
    const float best = BoxPointDistance(box, a + (b - a) * ((lo + hi) * 0.5f));
    // The search only closes in on an end from inside, so both ends are measured exactly as well.
    return std::min({best, BoxPointDistance(box, a), BoxPointDistance(box, b)});
}

// Two boxes are apart exactly when their projections onto one of these axes leave a gap, so a
// single gap ends the test and overlap needs all axes to pass.
bool BoxBox(const OrientedBox& A, const OrientedBox& B)
{
    // Separating axes: the 3 + 3 face normals and their 9 cross products.
    Vector3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i)
        axes[n++] = A.axes[i];
    for (int i = 0; i < 3; ++i)
        axes[n++] = B.axes[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            axes[n++] = glm::cross(A.axes[i], B.axes[j]);
    const Vector3 d = B.center - A.center;
    for (const Vector3& raw : axes) {
        const float len = glm::length(raw);
        if (len < 1e-5f)
            continue;  // parallel edges: covered by the face axes
        // Cross products are shorter than one unless the edges are perpendicular; normalising
        // keeps the slack below in world units.
        const Vector3 axis = raw / len;
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += A.halfExtents[i] * std::fabs(glm::dot(A.axes[i], axis));
            rb += B.halfExtents[i] * std::fabs(glm::dot(B.axes[i], axis));
        }
        // The slack lets touching boxes overlap despite rounding: aligned unit cubes with centers
        // 1 apart give 1 against 0.5 + 0.5 + 0.00001.
        if (std::fabs(glm::dot(d, axis)) > ra + rb + 1e-5f)
            return false;
    }
    return true;
}

// std::visit needs a call for each ordered pair of shapes, so mixed pairs come in both orders and
// one forwards to the other with the arguments swapped. A new shape in the variant needs its pairs
// added here.
struct OverlapVisitor {
    bool operator()(const SphereShape& a, const SphereShape& b) const
    {
        return glm::length(a.center - b.center) <= a.radius + b.radius;
    }
    bool operator()(const SphereShape& a, const CapsuleShape& b) const
    {
        return glm::length(a.center - ClosestOnSegment(b.a, b.b, a.center)) <= a.radius + b.radius;
    }
    bool operator()(const CapsuleShape& a, const SphereShape& b) const { return (*this)(b, a); }
    bool operator()(const CapsuleShape& a, const CapsuleShape& b) const
    {
        return SegmentSegmentDistance(a.a, a.b, b.a, b.b) <= a.radius + b.radius;
    }
    bool operator()(const OrientedBox& a, const SphereShape& b) const { return BoxPointDistance(a, b.center) <= b.radius; }
    bool operator()(const SphereShape& a, const OrientedBox& b) const { return (*this)(b, a); }
    bool operator()(const OrientedBox& a, const CapsuleShape& b) const { return BoxSegmentDistance(a, b.a, b.b) <= b.radius; }
    bool operator()(const CapsuleShape& a, const OrientedBox& b) const { return (*this)(b, a); }
    bool operator()(const OrientedBox& a, const OrientedBox& b) const { return BoxBox(a, b); }
};

// Smallest t >= 0 where the ray enters the sphere; none when it starts inside or misses.
bool RaySphere(const Ray& ray, const Vector3& c, float r, float& t)
{
    const Vector3 m = ray.origin - c;
    // With a unit direction the hit solves t*t + 2*b*t + cc = 0. Starting 5 units before the
    // center of a sphere of radius 1 gives b = -5, cc = 24, a discriminant of 1 and an entry at t
    // = 4.
    const float b = glm::dot(m, ray.direction), cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f)
        return false;
    // From outside, a positive b means the center lies behind the origin, so the sphere can only
    // recede.
    if (b > 0.0f)
        return false;
    const float disc = b * b - cc;
    if (disc < 0.0f)
        return false;
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

bool RayBox(const OrientedBox& box, const Ray& ray, float& t, Vector3& normal)
{
    // Slabs: the ray enters the box at the latest of the three entries, leaves at the earliest exit.
    const Vector3 rel = ray.origin - box.center;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(rel, box.axes[i]), d = glm::dot(ray.direction, box.axes[i]);
        const float h = box.halfExtents[i];
        if (o < -h || o > h)
            inside = false;
        // A ray parallel to this pair of faces never crosses them: it either misses outright or
        // leaves the limits to the other axes.
        if (std::fabs(d) < kEps) {
            if (o < -h || o > h)
                return false;
            continue;
        }
        // With h = 0.5, o = 3 and d = -1, t1 is 3.5 and t2 is 2.5; the swap makes 2.5 the entry
        // and the sign +1, so the normal faces back toward the origin.
        float t1 = (-h - o) / d, t2 = (h - o) / d;
        float sign = -1.0f;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
    }
    // An entry later than the exit means the ray is never within all three slabs at once, and a
    // negative entry means the box lies behind.
    if (inside || enterAxis < 0 || tEnter > tExit || tEnter < 0.0f)
        return false;
    t = tEnter;
    normal = box.axes[enterAxis] * enterSign;
    return true;
}

bool RayCapsule(const CapsuleShape& cap, const Ray& ray, float& t, Vector3& normal)
{
    // This must cover the whole capsule: from between the caps, the sphere tests alone could
    // report a cap as an entry.
    if (glm::length(ray.origin - ClosestOnSegment(cap.a, cap.b, ray.origin)) <= cap.radius)
        return false;
    float best = std::numeric_limits<float>::infinity();
    float tc = 0.0f;
    if (RaySphere(ray, cap.a, cap.radius, tc))
        best = std::min(best, tc);
    if (RaySphere(ray, cap.b, cap.radius, tc))
        best = std::min(best, tc);
    // The side of the cylinder between the caps.
    const Vector3 ab = cap.b - cap.a;
    const float len2 = glm::dot(ab, ab);
    if (len2 > kEps) {
        const Vector3 axis = ab / std::sqrt(len2);
        const Vector3 m = ray.origin - cap.a;
        // Removing the part along the axis turns the endless cylinder into a circle, leaving a
        // quadratic in two dimensions.
        const Vector3 dPerp = ray.direction - axis * glm::dot(ray.direction, axis);
        const Vector3 mPerp = m - axis * glm::dot(m, axis);
        const float a = glm::dot(dPerp, dPerp), b = glm::dot(dPerp, mPerp);
        const float c = glm::dot(mPerp, mPerp) - cap.radius * cap.radius;
        const float disc = b * b - a * c;
        // When a is close to zero the ray runs along the axis and can enter only through a cap.
        if (a > kEps && disc >= 0.0f) {
            const float tt = (-b - std::sqrt(disc)) / a;
            if (tt >= 0.0f) {
                const float along = glm::dot(m + ray.direction * tt, axis);
                // Only hits between the two ends count. Comparing squares avoids a root but loses
                // the sign, hence the separate check for a negative value.
                if (along >= 0.0f && along * along <= len2)
                    best = std::min(best, tt);
            }
        }
    }
    if (!std::isfinite(best))
        return false;
    t = best;
    const Vector3 p = ray.GetPoint(t);
    // Measuring from the nearest axis point gives the right normal for caps and side alike.
    normal = Vec3::Normalized(p - ClosestOnSegment(cap.a, cap.b, p));
    return true;
}
}  // namespace

bool Shapes::Overlap(const WorldShape& a, const WorldShape& b) { return std::visit(OverlapVisitor{}, a, b); }

bool Shapes::Contains(const WorldShape& shape, const Vector3& p)
{
    if (const auto* s = std::get_if<SphereShape>(&shape))
        return glm::length(p - s->center) <= s->radius;
    if (const auto* c = std::get_if<CapsuleShape>(&shape))
        return glm::length(p - ClosestOnSegment(c->a, c->b, p)) <= c->radius;
    const auto& box = std::get<OrientedBox>(shape);
    return BoxPointDistance(box, p) <= 0.0f;
}

// The outputs are written only on a hit, so callers keep their old values after a miss. A hit at
// exactly maxDistance counts.
bool Shapes::Raycast(const WorldShape& shape, const Ray& ray, float maxDistance, float& distance, Vector3& normal)
{
    float t = 0.0f;
    Vector3 n{0.0f};
    bool hit = false;
    if (const auto* s = std::get_if<SphereShape>(&shape)) {
        hit = RaySphere(ray, s->center, s->radius, t);
        if (hit)
            n = Vec3::Normalized(ray.GetPoint(t) - s->center);
    } else if (const auto* c = std::get_if<CapsuleShape>(&shape)) {
        hit = RayCapsule(*c, ray, t, n);
    } else {
        hit = RayBox(std::get<OrientedBox>(shape), ray, t, n);
    }
    if (!hit || t > maxDistance)
        return false;
    distance = t;
    normal = n;
    return true;
}

Bounds Shapes::BoundsOf(const WorldShape& shape)
{
    if (const auto* s = std::get_if<SphereShape>(&shape))
        return {s->center, Vector3(s->radius)};
    if (const auto* c = std::get_if<CapsuleShape>(&shape))
        return Bounds::FromMinMax(glm::min(c->a, c->b) - Vector3(c->radius), glm::max(c->a, c->b) + Vector3(c->radius));
    const auto& box = std::get<OrientedBox>(shape);
    Vector3 e{0.0f};
    // Adding absolute axis components gives the half size in world axes: a cube with half extents
    // 1 turned 45 degrees about y reaches about 1.414 along x and z.
    for (int i = 0; i < 3; ++i)
        e += glm::abs(box.axes[i]) * box.halfExtents[i];
    return {box.center, e};
}
