// Vectors, quaternions and the numeric helpers the game uses, on glm.
// Conventions of space: y is up, a camera looks along its local +z, +x is to its right.
// Rotations are the standard rotation matrices: about z +x turns toward +y, about x +y toward
// +z, about y +z toward +x. Euler angles are degrees applied z first, then x, then y.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Colours are linear RGBA in [0, 1].
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static Color Lerp(const Color& a, const Color& b, float t);
    // From 0xRRGGBB.
    static Color Hex(unsigned rgb, float alpha = 1.0f);
};

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
float Distance(const Vector3& a, const Vector3& b);
float Angle(const Vector3& from, const Vector3& to);  // degrees, 0..180
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped to [0, 1]
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Normalized(const Vector3& v);  // zero stays zero
}  // namespace Vec3

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);  // shortest difference, in (-180, 180]
float LerpAngle(float a, float b, float t);
float SmoothStep(float from, float to, float t);
bool Approximately(float a, float b);
// Rounds halves to even, as .NET's Math.Round does.
int RoundToInt(float v);
float Round(float v);
int FloorToInt(float v);
int CeilToInt(float v);
float Sign(float v);  // 1 for 0 and positive values, -1 for negative ones
}  // namespace Mathf

namespace Rotation {
inline const Quaternion identity{1, 0, 0, 0};
// Degrees, applied z first, then x, then y.
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
// The Euler angles of a rotation, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// A rotation whose +z is `forward` and whose +y is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
float Angle(const Quaternion& a, const Quaternion& b);                // degrees
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Inverse(const Quaternion& q);
}  // namespace Rotation
