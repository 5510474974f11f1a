// Ref<T> reads as null after the end-of-frame flush, never before, and never reaches an object
// that reuses the slot.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "tests/support/EngineTest.h"

namespace {
class Probe : public Behaviour {};

class RefTest : public support::EngineTest {};

TEST_F(RefTest, ReadsNullOnlyAfterTheEndOfFrameFlush)
{
    GameObject& go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Ref<Probe> probe(go.AddComponent<Probe>());
    // Destroy only marks the object. The references go null inside Frame, so code later in the
    // same frame can still use the object.
    Destroy(go);
    EXPECT_EQ(ref.Get(), &go) << "a destroyed object stays valid until the frame ends";
    EXPECT_TRUE(go.IsDestroyPending());
    Frame();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(probe.Get(), nullptr) << "components die with their object";
    EXPECT_FALSE(ref);
}

TEST_F(RefTest, AStaleRefNeverReachesTheObjectThatReusesItsSlot)
{
    Ref<GameObject> stale(GameObject::Create("old"));
    Destroy(stale);
    Frame();
    GameObject& fresh = GameObject::Create("new");
    EXPECT_EQ(stale.Get(), nullptr);
    // A reference taken from the new object resolves, so the null above belongs to the old
    // reference and not to the slot.
    EXPECT_EQ(Ref<GameObject>(fresh).Get(), &fresh);
}

TEST_F(RefTest, DestroyingAParentFreesItsChildren)
{
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    Ref<GameObject> childRef(child);
    Destroy(parent);
    Frame();
    EXPECT_EQ(childRef.Get(), nullptr);
    // An empty scene shows the child was freed with its parent, not detached and left behind as a
    // root.
    EXPECT_EQ(SceneManager::GetActiveScene().ObjectCount(), 0u);
}

TEST_F(RefTest, DestroyingAComponentKeepsTheObject)
{
    GameObject& go = GameObject::Create("a");
    Ref<Probe> probe(go.AddComponent<Probe>());
    Destroy(probe);
    // The two ways of reaching a component differ until the frame ends: lookup skips it at once,
    // while a Ref goes null only after the flush.
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr) << "a component pending destruction is not found";
    Frame();
    EXPECT_EQ(probe.Get(), nullptr);
    EXPECT_NE(Ref<GameObject>(go).Get(), nullptr);
}

TEST_F(RefTest, DelayedDestroyWaitsForGameTime)
{
    Ref<GameObject> ref(GameObject::Create("a"));
    Destroy(ref.Get(), 0.5f);
    Frames(20, 0.02f);  // 0.4 s
    EXPECT_NE(ref.Get(), nullptr);
    // Ten more frames bring the total to 30 x 0.02 = 0.6 s, past the 0.5 s delay. The margin on
    // both sides keeps float rounding from deciding the result.
    Frames(10, 0.02f);
    EXPECT_EQ(ref.Get(), nullptr);
}
}  // namespace
