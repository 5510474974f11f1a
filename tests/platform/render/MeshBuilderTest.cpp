// Procedural meshes: well-formed arrays, unit normals that agree with each triangle's winding
// (a flipped triangle would be culled as a back face), outward normals, sizes, and road shapes
// that open exactly toward the sides of their shape.
#include "platform/render/MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
const Color white(1, 1, 1, 1);

// One row of the primitive table. The mesh is built by a function and not stored, so it is made
// inside the test loop, where a failure carries the shape's name.
struct Built {
    std::string name;
    std::function<Mesh()> build;
    // An entirely zero vector turns the size check off, as for the star. The disc's {2, 0, 2} is
    // still checked, including its zero height.
    Vector3 size;  // expected bounds size
    // False where the rule cannot hold: on the inner side of the torus the normals point toward
    // the centre.
    bool convex;   // normals point away from the bounds centre
};

std::vector<Built> Primitives()
{
    return {
        {"rounded box", [] { return MeshBuilder::RoundedBox(Vector3(1, 2, 3), 0.2f, white, 3); }, {1, 2, 3}, true},
        {"box", [] { return MeshBuilder::Box(Vector3(0.5f, 0.5f, 1.0f), white); }, {0.5f, 0.5f, 1.0f}, true},
        {"cylinder", [] { return MeshBuilder::Cylinder(0.5f, 2.0f, white, 16); }, {1, 2, 1}, true},
        {"cone", [] { return MeshBuilder::Cone(0.5f, 1.0f, white, 16); }, {1, 1, 1}, true},
        {"capsule", [] { return MeshBuilder::Capsule(0.25f, 1.0f, white, 16); }, {0.5f, 1, 0.5f}, true},
        {"sphere", [] { return MeshBuilder::Sphere(1.0f, white, 20, 12); }, {2, 2, 2}, true},
        {"ellipsoid", [] { return MeshBuilder::Ellipsoid(Vector3(1, 0.5f, 0.25f), white, 20, 12); }, {2, 1, 0.5f}, true},
        {"star", [] { return MeshBuilder::Star(1.0f, 0.5f, 0.2f, white); }, {0, 0, 0}, false},
        {"torus", [] { return MeshBuilder::Torus(1.0f, 0.25f, white, 24, 8); }, {2.5f, 0.5f, 2.5f}, false},
        {"plate", [] { return MeshBuilder::RoundedPlate(1.0f, 0.8f, 0.1f, 0.2f, white); }, {1, 0.1f, 0.8f}, true},
        {"lathe",
         [] {
             // The pairs act as radius and height: the largest radius 1 gives a width of 2, and
             // heights 0 to 1 give a height of 1.
             return MeshBuilder::Lathe({{0, 0}, {1, 0.5f}, {0, 1}}, white, 16);
         },
         {2, 1, 2},
         true},
        {"disc", [] { return MeshBuilder::Disc(1.0f, white, white, 16); }, {2, 0, 2}, false},
    };
}

// The ASSERT macros return from this helper only, so a caller goes on with its own checks after a
// fatal failure here.
void ExpectConsistent(const Mesh& m)
{
    // This has to pass first, because the loops below use the triangle entries as indices into
    // vertices and normals.
    ASSERT_TRUE(m.IsValid());
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.colors.size(), m.vertices.size());
    ASSERT_GT(m.triangleCount(), 0);
    for (const Vector3& n : m.normals)
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    int disagreeing = 0;
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        const uint32_t a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        // The cross product of two edges points to the side from which a, b, c run
        // counterclockwise, and its length is twice the triangle's area.
        const Vector3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        // A triangle without area has no facing. Its dot product would be about 0 and would
        // wrongly count as a disagreement.
        if (glm::length(face) < 1e-9f)
            continue;
        // The sum is not normalised because just the sign of the dot product matters.
        const Vector3 smooth = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::dot(face, smooth) <= 0.0f)
            disagreeing++;
    }
    EXPECT_EQ(disagreeing, 0) << "triangles wound against their normals";
}

TEST(MeshBuilderTest, PrimitivesAreWellFormedWithWindingThatMatchesNormals)
{
    for (const Built& b : Primitives()) {
        // The trace adds the shape's name to failures raised inside ExpectConsistent too.
        SCOPED_TRACE(b.name);
        const Mesh m = b.build();
        ExpectConsistent(m);
        const Bounds bounds = m.bounds();
        if (b.size != Vector3(0.0f)) {
            EXPECT_NEAR(bounds.size().x, b.size.x, 1e-3f);
            EXPECT_NEAR(bounds.size().y, b.size.y, 1e-3f);
            EXPECT_NEAR(bounds.size().z, b.size.z, 1e-3f);
        }
        if (b.convex) {
            for (size_t i = 0; i < m.vertices.size(); ++i) {
                const Vector3 away = m.vertices[i] - bounds.center;
                // A vertex at the centre has no outward direction, so there is nothing to compare
                // its normal with.
                if (glm::length(away) > 1e-4f) {
                    // The small negative limit leaves room for rounding where a normal is nearly
                    // at right angles to the direction from the centre.
                    ASSERT_GE(glm::dot(m.normals[i], away), -1e-4f) << "inward normal at vertex " << i;
                }
            }
        }
    }
}

TEST(MeshBuilderTest, RoundedBoxKeepsFlatFacesAndRoundsOnlyTheBevel)
{
    const Mesh m = MeshBuilder::RoundedBox(Vector3(1.0f), 0.08f, white, 2);
    int flatTop = 0;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vector3& v = m.vertices[i];
        // The half size 0.5 less the bevel 0.08 leaves a flat area out to 0.42. The height test
        // keeps just the vertices at the top.
        if (std::abs(v.x) <= 0.42f + 1e-5f && std::abs(v.z) <= 0.42f + 1e-5f && v.y > 0.49f) {
            flatTop++;
            EXPECT_NEAR(m.normals[i].y, 1.0f, 1e-5f);
        }
        // Nothing pokes out of the box.
        EXPECT_LE(std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}), 0.5f + 1e-5f);
    }
    // A square face needs at least its four corners. Without this the test would also pass if the
    // filter above matched no vertex.
    EXPECT_GE(flatTop, 4);
}

TEST(MeshBuilderTest, StarHasFivePointsAtTheOuterRadius)
{
    const Mesh m = MeshBuilder::Star(1.0f, 0.4f, 0.2f, white);
    ExpectConsistent(m);
    int tips = 0;
    for (int k = 0; k < 5; ++k) {
        // The tips are 72 degrees apart and start at 90 degrees, so k = 0 gives (0, 1).
        const float a = 0.5f * Mathf::PI + static_cast<float>(k) * 2.0f * Mathf::PI / 5.0f;
        const Vector3 tip(std::cos(a), std::sin(a), 0.0f);
        for (const Vector3& v : m.vertices)
            if (glm::length(Vector3(v.x, v.y, 0.0f) - tip) < 1e-4f) {
                tips++;
                // Several vertices may share a tip, for instance one for each normal. Stopping at
                // the first counts each tip once.
                break;
            }
    }
    EXPECT_EQ(tips, 5);
    EXPECT_NEAR(m.bounds().max().y, 1.0f, 1e-4f);  // one point straight up
}

TEST(MeshBuilderTest, RoadStripsReachTheTileEdgeExactlyWhereTheShapeOpens)
{
    struct Case {
        RoadShape shape;
        bool north, east, south, west;
    };
    const Case cases[] = {{RoadShape::S, true, false, true, false},
                          {RoadShape::C, true, true, false, false},
                          {RoadShape::T, false, true, true, true},
                          {RoadShape::X, true, true, true, true},
                          {RoadShape::D, true, false, false, false}};
    const float tile = 1.0f, width = 0.3f;
    for (const Case& c : cases) {
        // The label is picked by the enum's number, so it names the right shape just while the
        // enumerators run S, C, T, X, D.
        SCOPED_TRACE(std::string(1, "SCTXD"[static_cast<int>(c.shape)]));
        const Mesh m = MeshBuilder::RoadStrip(c.shape, tile, width, 0.05f, white);
        ExpectConsistent(m);
        const Bounds b = m.bounds();
        // An open side reaches half the tile, 1.0 / 2 = 0.5. A closed side ends at half the road
        // width, 0.3 / 2 = 0.15.
        auto reach = [](bool open) { return open ? 0.5f : 0.15f; };
        // North is +z and east is +x, so south and west are read from the negated minimum.
        EXPECT_NEAR(b.max().z, reach(c.north), 1e-3f);
        EXPECT_NEAR(b.max().x, reach(c.east), 1e-3f);
        EXPECT_NEAR(-b.min().z, reach(c.south), 1e-3f);
        EXPECT_NEAR(-b.min().x, reach(c.west), 1e-3f);
        EXPECT_NEAR(b.min().y, 0.0f, 1e-5f);
        EXPECT_NEAR(b.max().y, 0.05f, 1e-5f);
    }
}

TEST(MeshBuilderTest, AppendTransformsAndKeepsMirroredPartsFacingOut)
{
    Mesh merged;
    const Mesh box = MeshBuilder::Box(Vector3(1.0f), Color(1, 0, 0, 1));
    // The box spans -0.5 to 0.5, so the move by 5 puts its far side at 5.5. The tint multiplies
    // the vertex colour: red 1 * 0.5 = 0.5.
    merged.Append(box, glm::translate(Matrix4(1.0f), Vector3(5, 0, 0)), Color(0.5f, 1, 1, 1));
    // A negative scale on one axis reverses the winding of each triangle. Append has to turn the
    // order back, or ExpectConsistent would count these triangles as disagreeing.
    merged.Append(box, glm::scale(Matrix4(1.0f), Vector3(-1, 1, 1)));
    ExpectConsistent(merged);
    EXPECT_EQ(merged.vertexCount(), box.vertexCount() * 2);
    EXPECT_NEAR(merged.bounds().max().x, 5.5f, 1e-5f);
    EXPECT_FLOAT_EQ(merged.colors[0].r, 0.5f);
}

TEST(MeshBuilderTest, RecalculateNormalsFollowsTheWinding)
{
    Mesh m;
    // The edges from vertex 0 are (0, 0, 1) and (1, 0, 0). Their cross product in that order is
    // (0, 1, 0), so the normals must point up.
    m.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    m.triangles = {0, 1, 2};
    const uint32_t before = m.version();
    m.RecalculateNormals();
    // Just the difference is checked, so the test does not fix by how much the version moves.
    EXPECT_NE(m.version(), before);
    for (const Vector3& n : m.normals)
        EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    // Index 5 lies past the three vertices.
    m.triangles = {0, 5, 2};
    EXPECT_FALSE(m.IsValid());
}
}  // namespace
