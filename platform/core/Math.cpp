// Math: the helpers of Math.h. The Euler read-back inverts R = Ry * Rx * Rz.
#include "platform/core/Math.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>

// Computes colours, vectors, scalars and rotations from the arguments alone, with no stored state.
// Mathf's clamping supports the other groups: it bounds blend factors and keeps cosines and sines
// within the domain of acos and asin. Vec3::Normalized turns a near-zero vector into exact zero,
// which the rotation builders test for in order to return identity. Angles are passed in degrees
// and converted to radians inside.
Color Color::Lerp(const Color& a, const Color& b, float t)
{
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Color::Hex(unsigned rgb, float alpha)
{
    // 0xFF8000 gives r = 255/255 = 1, g = 128/255, about 0.502, and b = 0. Bits above the low 24
    // are ignored.
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

namespace Vec3 {
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float Angle(const Vector3& from, const Vector3& to)
{
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f)
        return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN, hence
    // the clamp.
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta)
{
    const Vector3 d = target - current;
    const float dist = glm::length(d);
    // The zero test matters when maxDelta is negative: the first test then fails and the division
    // below would be by zero.
    if (dist <= maxDelta || dist == 0.0f)
        return target;
    return current + d / dist * maxDelta;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 Project(const Vector3& v, const Vector3& onNormal)
{
    const float sq = glm::dot(onNormal, onNormal);
    if (sq < Mathf::Epsilon)
        return Vec3::zero;
    return onNormal * (glm::dot(v, onNormal) / sq);
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
Vector3 Normalized(const Vector3& v)
{
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3::zero;
}
}  // namespace Vec3

namespace Mathf {
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}
// floor rather than truncation wraps negatives upward: Repeat(-30, 360) is -30 + 360 = 330. The
// clamp absorbs rounding at either end.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
float PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    // PingPong(5, 3) repeats over 6, keeps 5, and returns 3 - |5 - 3| = 1, on the way back down.
    return length - std::fabs(t - length);
}
float DeltaAngle(float current, float target)
{
    // From 10 to 350 the difference 340 exceeds 180 and becomes -20; from 350 to 10, -340 wraps to
    // 20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
bool Approximately(float a, float b)
{
    // The tolerance scales with the larger magnitude; the tiny floor lets two zeros pass the
    // strict comparison. Near zero it is tight: 0 and 1e-7 do not match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
int RoundToInt(float v) { return static_cast<int>(Round(v)); }
float Round(float v) { return std::nearbyint(v); }  // the default rounding mode: halves to even
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
}  // namespace Mathf

namespace Rotation {
Quaternion Euler(const Vector3& degrees)
{
    const Quaternion qx = glm::angleAxis(degrees.x * Mathf::Deg2Rad, Vec3::right);
    const Quaternion qy = glm::angleAxis(degrees.y * Mathf::Deg2Rad, Vec3::up);
    const Quaternion qz = glm::angleAxis(degrees.z * Mathf::Deg2Rad, Vec3::forward);
    return qy * qx * qz;
}
Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }

namespace {
float Wrap360(float degrees)
{
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // fmod of a tiny negative value can round to exactly 360.
    return d >= 360.0f ? 0.0f : d;
}
}  // namespace

Vector3 ToEuler(const Quaternion& q)
{
    // m[c][r] in glm's column-major layout; the derivation uses rows, so read mRC = m[C][R].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // In Ry * Rx * Rz this element is -sin x, so x comes straight from asin, within -90 to 90
    // degrees.
    const float m12 = m[2][1];
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Both atan2 pairs share a factor cos x, which cancels while it is positive. Near 90 degrees
    // it vanishes and the pairs carry only rounding noise.
    if (std::fabs(sx) < 0.9999995f) {
        y = std::atan2(m[2][0], m[2][2]);  // m02, m22
        z = std::atan2(m[0][1], m[1][1]);  // m10, m11
    } else {
        // Looking straight up or down: z and y turn about the same axis; put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);  // -m20, m00
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis)
{
    const Vector3 n = Vec3::Normalized(axis);
    if (n == Vec3::zero)
        return identity;
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up)
{
    const Vector3 f = Vec3::Normalized(forward);
    if (f == Vec3::zero)
        return identity;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // `up` is parallel to `forward`: any perpendicular will do.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3::up : Vec3::right, f);
    }
    // With r and f both unit length and perpendicular, the cross product u below needs no
    // normalizing.
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    // The columns are the images of the x, y and z axes, so local +z lands on f.
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to)
{
    const Vector3 a = Vec3::Normalized(from);
    const Vector3 b = Vec3::Normalized(to);
    if (a == Vec3::zero || b == Vec3::zero)
        return identity;
    return glm::rotation(a, b);
}

float Angle(const Quaternion& a, const Quaternion& b)
{
    // q and -q are the same rotation, so the sign of the dot product is dropped. It is the cosine
    // of half the angle, hence the doubling below.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees)
{
    const float angle = Angle(from, to);
    // Angle reports 0 for differences under about 0.16 degrees, so this snaps to the target and
    // avoids dividing by zero.
    if (angle == 0.0f)
        return to;
    // With 90 degrees to go and maxDegrees 30, the fraction is 1/3; the cap at 1 prevents
    // overshoot.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
}  // namespace Rotation
