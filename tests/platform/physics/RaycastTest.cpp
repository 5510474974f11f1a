// Ray and sphere queries over scene colliders: closest hit, triggers included, layer masks,
// inactive and disabled colliders left out.
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {
// Each test builds box colliders on the z axis with Wall, queries Physics from the origin and
// identifies the answers by object name. The casts run along +z, so a wall's z decides its place
// among the hits. No frame runs between changing a wall and querying, so the queries must reflect
// the current state of the colliders.
class Raycasts : public support::EngineTest {
protected:
    // The box keeps its default size, one unit per edge, so a wall at z has its near face at z -
    // 0.5. The returned reference lets a test disable the collider or reach its object.
    BoxCollider& Wall(const std::string& name, float z, int layer = 0, bool trigger = false)
    {
        GameObject& go = GameObject::Create(name);
        go.layer = layer;
        go.transform().localPosition = {0, 0, z};
        auto& box = go.AddComponent<BoxCollider>();
        box.isTrigger = trigger;
        return box;
    }
};

TEST_F(Raycasts, HitTheClosestColliderTriggersIncluded)
{
    // The far wall is created first, so taking the first collider found would give the wrong name.
    Wall("far", 10);
    Wall("trigger", 5, 0, true);
    Wall("behind", -5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "trigger");
    EXPECT_EQ(hit.collider->gameObject().name, "trigger");
    EXPECT_EQ(hit.transform.Get(), &hit.gameObject->transform());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
}

struct MaskCase {
    const char* name;
    int mask;
    float maxDistance;
    const char* expected;  // nullptr: no hit
};

TEST_F(Raycasts, MasksAndLengthChooseWhatCounts)
{
    // Near faces stand at 4.5, 2.5 and 1.5, so each mask has its own nearest wall. The 4.4 ray
    // stops just short of the tile.
    Wall("tile", 5, 14);
    Wall("player", 3, 10);
    Wall("ignored", 2, Physics::IgnoreRaycastLayer);
    const MaskCase cases[] = {
        {"default skips ignore-raycast", Physics::DefaultRaycastLayers, 100, "player"},
        {"all layers include it", Physics::AllLayers, 100, "ignored"},
        {"tiles only", LayerMask::GetMask({14}), 100, "tile"},
        {"two layers, nearest wins", LayerMask::GetMask({10, 14}), 100, "player"},
        {"too short", LayerMask::GetMask({14}), 4.4f, nullptr},
        {"empty mask", 0, 100, nullptr},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, c.maxDistance, c.mask);
        // A mismatch must end the test here, because a hit with a null expected name would be
        // compared as a string below.
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(hit.gameObject->name, c.expected);
        }
    }
}

TEST_F(Raycasts, InactiveDisabledAndDestroyedCollidersAreNotHit)
{
    Wall("far", 10);
    // The three excluded walls all stand nearer than "far", so any that still counted would be hit
    // first.
    BoxCollider& disabled = Wall("disabled", 4);
    disabled.SetEnabled(false);
    Wall("inactive", 5).gameObject().SetActive(false);
    BoxCollider& doomed = Wall("doomed", 6);
    Destroy(doomed.gameObject());  // still valid until the flush, but on its way out
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "far");
}

TEST_F(Raycasts, RaycastAllListsEveryHitNearestFirst)
{
    Wall("c", 9);
    Wall("a", 3, 0, true);
    Wall("b", 6);
    const auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::AllLayers);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name, "a");
    EXPECT_EQ(hits[1].gameObject->name, "b");
    EXPECT_EQ(hits[2].gameObject->name, "c");
}

TEST_F(Raycasts, OverlapSphereFindsTouchingCollidersOnMaskedLayers)
{
    // The faces nearest the origin are at 0.7 and -0.7: radius 0.75 reaches both, 0.65 neither.
    Wall("near", 1.2f, 14);
    Wall("near other layer", -1.2f, 9, true);
    Wall("far", 3, 14);
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found)
            out.push_back(c->gameObject().name);
        return out;
    };
    // The comparison includes order, although both boxes are equally distant.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.75f)), (std::vector<std::string>{"near", "near other layer"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.75f, LayerMask::GetMask({14}))), (std::vector<std::string>{"near"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.65f).empty());
}
}  // namespace
