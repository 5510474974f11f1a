// Rotations as the game reads them: standard rotation matrices, Euler z-x-y, read-back in
// [0, 360), checked against known values.
#include "platform/core/Math.h"

#include <gtest/gtest.h>

namespace {
// Checks quaternion and angle helpers against values worked out beforehand, within small
// tolerances because the results are floats. Rotations are tested in three ways: by their
// components, by where they send the axis vectors, and by turning angles into a quaternion and
// back. The scalar helpers are then checked at their edges, such as halves, wrap-around and
// clamping.
void ExpectVec(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct QuatCase {
    const char* name;
    Vector3 euler;
    float x, y, z, w;
};

TEST(Rotation, EulerMatchesKnownQuaternions)
{
    // This is the sine and cosine of 45 degrees, since a quaternion holds half the angle of a 90
    // degree turn. Turning about x and then y multiplies two of them, giving components of h * h =
    // 0.5; the minus on z would become a plus if the order were swapped.
    const float h = 0.70710678f;
    const QuatCase cases[] = {
        {"identity", {0, 0, 0}, 0, 0, 0, 1},
        {"x 90", {90, 0, 0}, h, 0, 0, h},
        {"y 90", {0, 90, 0}, 0, h, 0, h},
        {"z 90", {0, 0, 90}, 0, 0, h, h},
        {"x 90 then y 90", {90, 90, 0}, 0.5f, 0.5f, -0.5f, 0.5f},
        {"z 90 then y 90", {0, 90, 90}, 0.5f, 0.5f, 0.5f, 0.5f},
        {"y 180", {0, 180, 0}, 0, 1, 0, 0},
    };
    for (const QuatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion q = Rotation::Euler(c.euler);
        // q and -q are the same rotation.
        const float sign = (q.w * c.w + q.x * c.x + q.y * c.y + q.z * c.z) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * q.x, c.x, 1e-5f);
        EXPECT_NEAR(sign * q.y, c.y, 1e-5f);
        EXPECT_NEAR(sign * q.z, c.z, 1e-5f);
        EXPECT_NEAR(sign * q.w, c.w, 1e-5f);
    }
}

TEST(Rotation, PositiveTurnsFollowTheStandardMatrices)
{
    // These checks fix the direction of a turn: with the opposite sign, +x would end at -y.
    ExpectVec(Rotation::Euler(0, 0, 90) * Vec3::right, Vec3::up);       // about z: +x toward +y
    ExpectVec(Rotation::Euler(90, 0, 0) * Vec3::up, Vec3::forward);     // about x: +y toward +z
    ExpectVec(Rotation::Euler(0, 90, 0) * Vec3::forward, Vec3::right);  // about y: +z toward +x
    ExpectVec(Rotation::AngleAxis(90, Vec3::up) * Vec3::forward, Vec3::right);
}

// readBack differs from in when several sets of angles describe the same rotation.
struct EulerCase {
    const char* name;
    Vector3 in;
    Vector3 readBack;
};

TEST(Rotation, EulerReadBackIsInZeroTo360)
{
    // An x of 100 lies beyond the pole, so it reads as 180 - 100 = 80 with y and z turned by 180.
    // At an x of 90 or 270, y and z turn about the same axis, so the whole turn is given to y and
    // z reads 0.
    const EulerCase cases[] = {
        {"plain", {10, 20, 30}, {10, 20, 30}},
        {"negative angles wrap", {-10, -20, -30}, {350, 340, 330}},
        {"large y", {45, 270, 5}, {45, 270, 5}},
        {"x past 90 flips y and z", {100, 0, 0}, {80, 180, 180}},
        {"straight down puts the turn in y", {90, 30, 0}, {90, 30, 0}},
        {"straight up", {270, 45, 0}, {270, 45, 0}},
        {"full turns vanish", {360, 720, -360}, {0, 0, 0}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 e = Rotation::ToEuler(Rotation::Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compares around the circle: 359.99 against 0 counts as 0.01 apart, not 359.99.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.readBack[i]), 0.0f, 0.05f) << "axis " << i << " read " << e[i];
        }
    }
}

TEST(Rotation, ReadBackComposesToTheSameRotation)
{
    // The uneven steps cover 10 * 9 * 9 = 810 combinations, including x = 89 close to the pole.
    // Rotations are compared, not angles, because an x beyond 90 reads back as different numbers
    // for the same rotation.
    for (float x = -170; x < 180; x += 37)
        for (float y = -170; y < 180; y += 41)
            for (float z = -170; z < 180; z += 43) {
                const Quaternion q = Rotation::Euler(x, y, z);
                EXPECT_LT(Rotation::Angle(q, Rotation::Euler(Rotation::ToEuler(q))), 0.05f) << x << "," << y << "," << z;
            }
}

TEST(Rotation, LookRotationFacesForwardAlongZ)
{
    const Quaternion q = Rotation::LookRotation(Vec3::right);
    ExpectVec(q * Vec3::forward, Vec3::right);
    // Up must stay up; checking forward alone would accept any roll about the new direction.
    ExpectVec(q * Vec3::up, Vec3::up);
    ExpectVec(Rotation::ToEuler(q), {0, 90, 0}, 0.01f);
}

TEST(Mathf, RoundsHalvesToEven)
{
    // Halves go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. std::round
    // would give 1, 2 and 3.
    EXPECT_EQ(Mathf::RoundToInt(0.5f), 0);
    EXPECT_EQ(Mathf::RoundToInt(1.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::RoundToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::RoundToInt(1.4f), 1);
}

TEST(Mathf, AnglesAndInterpolation)
{
    // The difference is signed and takes the short way round: from 350 to 10 is +20 across zero,
    // not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    // The factor 2 is clamped to 1, so the result stops at the end value instead of reaching 20.
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    // A full step would reach 12, so it stops at the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
}
}  // namespace
