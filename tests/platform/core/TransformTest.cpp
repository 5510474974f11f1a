// World and local placement, re-parenting that keeps the world placement, sibling order.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tests/support/EngineTest.h"

namespace {
void ExpectVec(const Vector3& actual, const Vector3& expected)
{
    // The tolerance absorbs the rounding that rotations bring in: a quarter turn rarely gives an
    // exact 0 or 1.
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public support::EngineTest {};

TEST_F(TransformTest, WorldPlacementComposesParentScaleRotationAndPosition)
{
    Transform& parent = GameObject::Create("parent").transform();
    parent.localPosition = {10, 0, 0};
    parent.localRotation = Rotation::Euler(0, 90, 0);
    parent.localScale = {2, 2, 2};
    Transform& child = GameObject::Create("child", &parent).transform();
    child.localPosition = {0, 0, 1};
    ExpectVec(child.position(), {12, 0, 0});  // +z turned to +x, doubled
    ExpectVec(child.forward(), Vec3::right);
    ExpectVec(parent.InverseTransformPoint(child.position()), child.localPosition);
    // Setting the world position works backwards through the parent: minus (10, 0, 0) leaves (0,
    // 4, 0), the turn about y does not touch it, and halving for the scale gives (0, 2, 0).
    child.SetPosition({10, 4, 0});
    ExpectVec(child.localPosition, {0, 2, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementUnlessAskedNot)
{
    Transform& a = GameObject::Create("a").transform();
    a.localPosition = {1, 2, 3};
    a.localRotation = Rotation::Euler(0, 0, 90);
    Transform& b = GameObject::Create("b").transform();
    b.localPosition = {5, 5, 5};
    b.localRotation = Rotation::Euler(30, 0, 0);
    const Vector3 worldPos = b.position();
    const Quaternion worldRot = b.rotation();
    // Keeping the world placement means rewriting the local one. Relative to a, (5, 5, 5) is (4,
    // 3, 2), and undoing a's quarter turn about z makes b's local position (3, -4, 2).
    b.SetParent(&a);
    ExpectVec(b.position(), worldPos);
    EXPECT_LT(Rotation::Angle(b.rotation(), worldRot), 0.01f);
    // With false the local values stay as they are, so b moves in the world to (3, -4, 2). Without
    // a parent, world and local position are the same.
    b.SetParent(nullptr, false);
    EXPECT_EQ(b.parent(), nullptr);
    ExpectVec(b.position(), b.localPosition);
}

TEST_F(TransformTest, SiblingOrderAndFirstChild)
{
    Transform& root = GameObject::Create("root").transform();
    Transform& first = GameObject::Create("first", &root).transform();
    Transform& second = GameObject::Create("second", &root).transform();
    Transform& third = GameObject::Create("third", &root).transform();
    EXPECT_EQ(root.GetChild(0), &first);
    // The order becomes third, first, second, which is why second now has index 2.
    third.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &third);
    EXPECT_EQ(second.GetSiblingIndex(), 2);
    // An index past the end is clamped to the last place, giving third, second, first.
    first.SetSiblingIndex(99);
    EXPECT_EQ(root.GetChild(2), &first);
    EXPECT_EQ(root.Find("second"), &second);
    GameObject::Create("leaf", &second);
    EXPECT_NE(root.Find("second/leaf"), nullptr);
}

TEST_F(TransformTest, AnObjectCannotBecomeItsOwnDescendant)
{
    Transform& a = GameObject::Create("a").transform();
    Transform& b = GameObject::Create("b", &a).transform();
    LogCapture log;
    // Accepting this would close a loop between a and b, and any walk up the parents would never
    // end. The call is refused with an error and a stays a root.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "descendant"));
}

TEST_F(TransformTest, RotateAroundMovesAndTurns)
{
    Transform& t = GameObject::Create("t").transform();
    t.localPosition = {1, 0, 0};
    // A quarter turn about +z takes +x to +y. It applies to the position around the given point
    // and to the object's own axes alike.
    t.RotateAround(Vec3::zero, Vec3::forward, 90);
    ExpectVec(t.position(), {0, 1, 0});
    ExpectVec(t.right(), Vec3::up);
}

TEST_F(TransformTest, ActiveInHierarchyFollowsTheParents)
{
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b", &a.transform());
    a.SetActive(false);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
    // The flag says whether inactive objects count. The search starts at the object itself, so
    // with true it finds a's own transform and not b's.
    EXPECT_EQ(a.GetComponentInChildren<Transform>(false), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Transform>(true), &a.transform());
}
}  // namespace
