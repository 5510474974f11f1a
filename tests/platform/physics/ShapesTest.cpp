// The geometry under the physics queries: overlaps of every shape pair, rays against each shape,
// colliders' world shapes with rotation and scale.
#include "platform/physics/Shapes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/EngineTest.h"

#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

namespace {
// Tables of shapes and rays with known answers drive two loops over Shapes::Overlap and
// Shapes::Raycast, and a fixture then checks the world shapes that colliders derive from their
// transforms. Box supplies the tables' oriented boxes: it rotates the three axes but leaves the
// half extents in the box's own frame, so a turned box keeps its size. The table tests need no
// engine state, while the collider test builds a parent and child to combine offset, rotation and
// scale.
OrientedBox Box(Vector3 center, Vector3 half, Quaternion r = Rotation::identity)
{
    OrientedBox b;
    b.center = center;
    b.halfExtents = half;
    b.axes[0] = r * Vec3::right;
    b.axes[1] = r * Vec3::up;
    b.axes[2] = r * Vec3::forward;
    return b;
}

struct OverlapCase {
    const char* name;
    WorldShape a;
    WorldShape b;
    bool overlap;
};

// Most pairs sit just either side of contact. The corner sphere is 0.4 away on both x and y,
// within its radius 0.5 on each alone, but 0.4 × √2 = 0.566 from the corner. The capsule by the
// edge is 0.3 × √2 = 0.424 away, so radius 0.4 misses and 0.43 hits. The turned cube and its
// neighbour meet at 0.707 + 0.5 = 1.207, between 1.15 and 1.25. Exact touching counts as overlap.
const OverlapCase overlapCases[] = {
    {"spheres touching", SphereShape{{0, 0, 0}, 1}, SphereShape{{2, 0, 0}, 1}, true},
    {"spheres apart", SphereShape{{0, 0, 0}, 1}, SphereShape{{2.01f, 0, 0}, 1}, false},
    {"sphere beside a box face", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), SphereShape{{0.9f, 0, 0}, 0.39f}, false},
    {"sphere on a box face", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), SphereShape{{0.9f, 0, 0}, 0.41f}, true},
    {"sphere off a box corner", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), SphereShape{{0.9f, 0.9f, 0}, 0.5f}, false},
    {"sphere inside a box", Box({0, 0, 0}, {2, 2, 2}), SphereShape{{0.5f, 0, 0}, 0.1f}, true},
    {"boxes apart on x", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({1.1f, 0, 0}, {0.5f, 0.5f, 0.5f}), false},
    {"boxes overlapping", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({0.9f, 0.2f, 0}, {0.5f, 0.5f, 0.5f}), true},
    // A cube turned 45° about y reaches 0.707 along x.
    {"turned box reaches further", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Rotation::Euler(0, 45, 0)),
     Box({1.15f, 0, 0}, {0.5f, 0.5f, 0.5f}), true},
    {"turned box, edge axis separates", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Rotation::Euler(0, 45, 0)),
     Box({1.25f, 0, 0}, {0.5f, 0.5f, 0.5f}), false},
    {"capsule through a box", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), CapsuleShape{{0, -3, 0}, {0, 3, 0}, 0.1f}, true},
    {"capsule beside a box edge", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), CapsuleShape{{0.8f, -3, 0.8f}, {0.8f, 3, 0.8f}, 0.4f},
     false},
    {"capsule grazing a box edge", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), CapsuleShape{{0.8f, -3, 0.8f}, {0.8f, 3, 0.8f}, 0.43f},
     true},
    {"capsule cap above a box", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), CapsuleShape{{0, 1.0f, 0}, {0, 3, 0}, 0.45f}, false},
    {"capsules crossing", CapsuleShape{{-1, 0, 0}, {1, 0, 0}, 0.1f}, CapsuleShape{{0, -1, 0.15f}, {0, 1, 0.15f}, 0.1f}, true},
    {"capsules parallel apart", CapsuleShape{{-1, 0, 0}, {1, 0, 0}, 0.1f}, CapsuleShape{{-1, 0.3f, 0}, {1, 0.3f, 0}, 0.1f},
     false},
    {"sphere at a capsule end", CapsuleShape{{0, 0, 0}, {0, 2, 0}, 0.5f}, SphereShape{{0, 2.9f, 0}, 0.5f}, true},
};

TEST(Shapes, OverlapMatchesGeometryForEveryPairKind)
{
    for (const OverlapCase& c : overlapCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shapes::Overlap(c.a, c.b), c.overlap);
        // The table gives each pair in one order, so the swapped call checks that the answer
        // doesn't depend on argument order.
        EXPECT_EQ(Shapes::Overlap(c.b, c.a), c.overlap);
    }
}

struct RayCase {
    const char* name;
    WorldShape shape;
    Ray ray;
    float maxDistance;
    bool hit;
    // Read only for hits; misses carry a placeholder 0.
    float distance;
    // Zero length means the normal is not checked, as for the turned box, where the ray meets an
    // edge shared by two faces.
    Vector3 normal;
};

// Distances run to the entry surface: the box centred at 5 with half extent 1 is met at 4, so a
// limit of 3.9 misses. Turned 45°, its edge comes √2 towards the origin, giving 3.586. The capsule
// cap tops out at 1 + 0.5 = 1.5, which is 8.5 below a start at 10. A ray starting inside a shape
// counts as a miss.
const RayCase rayCases[] = {
    {"box face ahead", Box({0, 0, 5}, {1, 1, 1}), Ray({0, 0, 0}, {0, 0, 1}), 100, true, 4, {0, 0, -1}},
    {"box beyond max distance", Box({0, 0, 5}, {1, 1, 1}), Ray({0, 0, 0}, {0, 0, 1}), 3.9f, false, 0, {}},
    {"box behind the origin", Box({0, 0, -5}, {1, 1, 1}), Ray({0, 0, 0}, {0, 0, 1}), 100, false, 0, {}},
    {"origin inside the box", Box({0, 0, 0}, {1, 1, 1}), Ray({0, 0, 0}, {0, 0, 1}), 100, false, 0, {}},
    {"box from above", Box({0, 0, 0}, {1, 1, 1}), Ray({0.5f, 10, 0.5f}, {0, -1, 0}), 100, true, 9, {0, 1, 0}},
    {"turned box corner first",
     Box({0, 0, 5}, {1, 1, 1}, Rotation::Euler(0, 45, 0)),
     Ray({0, 0, 0}, {0, 0, 1}),
     100,
     true,
     5 - 1.41421356f,
     {}},
    {"sphere ahead", SphereShape{{0, 0, 5}, 1}, Ray({0, 0, 0}, {0, 0, 1}), 100, true, 4, {0, 0, -1}},
    {"sphere missed", SphereShape{{0, 2, 5}, 1}, Ray({0, 0, 0}, {0, 0, 1}), 100, false, 0, {}},
    {"capsule side", CapsuleShape{{0, -1, 5}, {0, 1, 5}, 0.5f}, Ray({0, 0.5f, 0}, {0, 0, 1}), 100, true, 4.5f, {0, 0, -1}},
    {"capsule cap", CapsuleShape{{0, -1, 5}, {0, 1, 5}, 0.5f}, Ray({0, 10, 5}, {0, -1, 0}), 100, true, 8.5f, {0, 1, 0}},
    {"origin inside the capsule", CapsuleShape{{0, -1, 0}, {0, 1, 0}, 0.5f}, Ray({0, 0, 0}, {1, 0, 0}), 100, false, 0, {}},
};

TEST(Shapes, RaysEnterTheNearestFace)
{
    for (const RayCase& c : rayCases) {
        SCOPED_TRACE(c.name);
        // No expected distance is negative, so a hit that leaves this unwritten fails the check
        // below.
        float distance = -1;
        Vector3 normal{0};
        ASSERT_EQ(Shapes::Raycast(c.shape, c.ray, c.maxDistance, distance, normal), c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR(distance, c.distance, 1e-3f);
        if (glm::length(c.normal) > 0) {
            EXPECT_NEAR(glm::length(normal - c.normal), 0, 1e-3f);
        }
    }
}

class ColliderShape : public support::EngineTest {};

TEST_F(ColliderShape, FollowsTransformWithRotationAndScale)
{
    GameObject& parent = GameObject::Create("parent");
    // With the child's own scale, the world scale becomes 2, 2 and 6 along the child's local axes.
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().localScale = {2, 2, 2};
    GameObject& go = GameObject::Create("box", &parent.transform());
    go.transform().localRotation = Rotation::Euler(0, 90, 0);
    go.transform().localScale = {1, 1, 3};  // local z, which now points along world x
    auto& box = go.AddComponent<BoxCollider>();
    box.center = {0, 0, 1};  // one local unit along z: 2 × 3 = 6 world units along x
    const Bounds b = box.bounds();
    // The parent's offset is not scaled by the parent itself: 10 + 6 = 16.
    EXPECT_NEAR(b.center.x, 16, 1e-4f);
    EXPECT_NEAR(b.extents.x, 3, 1e-4f);  // size 1 × 3 × 2 / 2
    EXPECT_NEAR(b.extents.y, 1, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1, 1e-4f);

    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.radius = 0.5f;
    // A sphere has a single radius, so uneven scale can't stretch it. std::get throws if the
    // collider yields another kind of shape.
    EXPECT_NEAR(std::get<SphereShape>(sphere.GetWorldShape()).radius, 3.0f, 1e-4f);  // 0.5 × largest scale 6

    auto& capsule = go.AddComponent<CapsuleCollider>();
    capsule.radius = 0.25f;
    capsule.height = 2;
    capsule.direction = 2;  // local z: 6 world units per unit
    const CapsuleShape cap = std::get<CapsuleShape>(capsule.GetWorldShape());
    // The radius follows the scale across the capsule's axis, not the 6 along it.
    EXPECT_NEAR(cap.radius, 0.5f, 1e-4f);                           // 0.25 × 2
    EXPECT_NEAR(glm::length(cap.b - cap.a), 12 - 2 * 0.5f, 1e-3f);  // 2 × 6, less the caps
    // The full length of 11 lies along world x, which shows that the rotation was applied. The
    // absolute value leaves the order of the two ends open.
    EXPECT_NEAR(std::fabs(cap.b.x - cap.a.x), 11, 1e-3f);
}
}  // namespace
