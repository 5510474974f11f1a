// The agent: walking a path at its speed in the fixed step, arrival as the walking logic tests
// it, halting on links until completed, holding, stopping distance, warping, disabling.
#include "platform/nav/NavAgent.h"
#include "CubeFixture.h"
#include "platform/nav/NavLink.h"
#include "tests/support/EngineTest.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {
using namespace navtest;

// Walks a NavAgent over small tile layouts and checks where it stands after a counted number of
// fixed steps. A typical test lays its pieces first, makes the agent with Agent(), gives it a
// destination and advances with Steps(), so each expected position follows from speed × 0.02 s ×
// steps. The pieces must be there before SetDestination, which answers at once from the graph as
// it stands. Positions are compared by the length of their difference, with 1e-3 of room for
// rounding that adds up over many steps.
#define EXPECT_VEC_NEAR(a, b) EXPECT_NEAR(glm::length((a) - (b)), 0.0f, 1e-3f)

class NavAgentTest : public support::EngineTest {
protected:
    // The position is set before the component is added, so the agent begins life on its tile.
    // Automatic link traversal is off, so that links halt the agent unless a test turns it on.
    NavAgent& Agent(const Vector3& at, float speed = 1.0f)
    {
        GameObject& go = GameObject::Create("BasePlayer");
        go.transform().SetPosition(at);
        NavAgent& agent = go.AddComponent<NavAgent>();
        agent.speed = speed;
        agent.autoTraverseOffMeshLink = false;
        agent.updateUpAxis = false;
        return agent;
    }
    // One fixed step of 0.02 s per frame.
    static void Steps(int n) { Frames(n, 0.02f); }
    // The arrival test of the walking logic.
    static bool Arrived(const NavAgent& a)
    {
        // Being in range is not enough while a path is held: the agent must also be at rest. Once
        // the path is dropped the velocity no longer counts, so the step that ends the path may
        // already pass.
        return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance && (!a.hasPath() || a.velocity() == Vec3::zero);
    }
    static void Row()
    {
        // The centres lie at x = -1, 0 and 1, so a walk from end to end is 2 units.
        for (int col = -1; col <= 1; ++col)
            AddPiece(Top, col, 0, RoadShape::X);
    }
};

TEST_F(NavAgentTest, WalksThePathAtItsSpeedAndArrives)
{
    Row();
    NavAgent& agent = Agent(TileCenter(Top, -1, 0));
    ASSERT_TRUE(agent.SetDestination(TileCenter(Top, 1, 0)));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    EXPECT_NEAR(agent.remainingDistance(), 2.0f, 1e-4f);
    // The agent steers for the next corner of its path, here the middle tile's centre, and not
    // straight for the destination.
    EXPECT_VEC_NEAR(agent.steeringTarget(), TileCenter(Top, 0, 0));
    EXPECT_FALSE(Arrived(agent));

    Steps(25);  // 25 × 0.02 s at 1 unit/s
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(Top, -1, 0) + Vector3(0.5f, 0, 0));
    EXPECT_VEC_NEAR(agent.velocity(), Vector3(1, 0, 0));
    EXPECT_NEAR(agent.remainingDistance(), 1.5f, 1e-3f);
    EXPECT_VEC_NEAR(agent.steeringTarget(), TileCenter(Top, 0, 0));

    // 75 steps in all make 1.5 units, from x = -1 to x = 0.5, so the steering target has moved on
    // to the last centre.
    Steps(50);  // past the middle tile's centre
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(Top, 0, 0) + Vector3(0.5f, 0, 0));
    EXPECT_NEAR(agent.remainingDistance(), 0.5f, 1e-3f);
    EXPECT_VEC_NEAR(agent.steeringTarget(), TileCenter(Top, 1, 0));
    EXPECT_FALSE(Arrived(agent));

    int steps = 0;
    // The bound of 100 turns an agent that never arrives into a failed check instead of an endless
    // loop.
    while (!Arrived(agent) && steps < 100) {
        Steps(1);
        ++steps;
    }
    EXPECT_NEAR(steps, 25, 1);  // the last 0.5 at 0.02 per step, give or take rounding
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(Top, 1, 0));
    EXPECT_FALSE(agent.hasPath());
    // Arrived() may have passed on the dropped path alone, so one further step is run before the
    // velocity must be exactly zero.
    Steps(1);
    EXPECT_EQ(agent.velocity(), Vec3::zero);
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(Top, 1, 0));
}

TEST_F(NavAgentTest, HaltsOnACubeEdgeLinkUntilTheLinkIsCompleted)
{
    AddPiece(Top, 0, 0, RoadShape::X);
    AddPiece(Top, 0, 1, RoadShape::X);
    AddPiece(North, 0, 1, RoadShape::X);
    AddPiece(North, 0, 0, RoadShape::X);
    // The start is raised by the same 0.1 as baseOffset, which holds the agent off the surface
    // along the face's normal.
    NavAgent& agent = Agent(TileCenter(Top, 0, 0) + Top * 0.1f);
    agent.baseOffset = 0.1f;
    ASSERT_TRUE(agent.SetDestination(TileCenter(North, 0, 0)));
    // The coming link is known as soon as the path is set, before the agent reaches it.
    ASSERT_TRUE(agent.nextOffMeshLinkData().valid);

    // At 0.02 per step the link's start is reached after 65 steps; the other 35 show that the
    // agent stays there.
    Steps(100);  // 1.3 to the link's start, then waiting
    ASSERT_TRUE(agent.isOnOffMeshLink());
    EXPECT_EQ(agent.velocity(), Vec3::zero);
    EXPECT_VEC_NEAR(agent.transform().position(), Vector3(0, 1.6f, 1.3f));
    const OffMeshLinkData link = agent.currentOffMeshLinkData();
    EXPECT_TRUE(link.valid);
    EXPECT_TRUE(link.activated);
    EXPECT_EQ(link.linkType, OffMeshLinkType::CubeEdge);
    // An edge link comes from two pieces meeting, so there is no NavLink component to report.
    EXPECT_EQ(link.offMeshLink.Get(), nullptr);
    EXPECT_VEC_NEAR(link.startPos, Vector3(0, 1.5f, 1.3f));
    EXPECT_VEC_NEAR(link.endPos, Vector3(0, 1.3f, 1.5f));
    EXPECT_VEC_NEAR(link.startUp, Top);
    EXPECT_VEC_NEAR(link.endUp, North);
    EXPECT_FALSE(Arrived(agent));

    // The crossing routine moves the character itself; the agent leaves it alone meanwhile.
    agent.transform().SetPosition({0, 1.55f, 1.55f});
    // Ten steps would cover 0.2 if the agent were still walking or writing its own position back.
    Steps(10);
    EXPECT_VEC_NEAR(agent.transform().position(), Vector3(0, 1.55f, 1.55f));

    // Completing the link puts the agent at the link's end, wherever the crossing left the
    // transform: (0, 1.3, 1.5) plus 0.1 along North.
    agent.CompleteOffMeshLink();
    EXPECT_FALSE(agent.isOnOffMeshLink());
    EXPECT_VEC_NEAR(agent.transform().position(), Vector3(0, 1.3f, 1.6f));  // end, lifted along the new face's normal
    EXPECT_VEC_NEAR(agent.surfaceUp(), North);
    // From y = 1.3 down to the tile's centre at y = 0 takes 65 steps.
    Steps(100);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(North, 0, 0) + North * 0.1f);
}

TEST_F(NavAgentTest, AutomaticTraversalCrossesLinksWithoutHalting)
{
    AddPiece(Top, 0, 1, RoadShape::X);
    AddPiece(North, 0, 1, RoadShape::X);
    NavAgent& agent = Agent(TileCenter(Top, 0, 1));
    agent.autoTraverseOffMeshLink = true;
    ASSERT_TRUE(agent.SetDestination(TileCenter(North, 0, 1)));
    // The path is 0.3 + 0.2√2 + 0.3, about 0.88 or 45 steps. Checking after each one catches even
    // a halt of a single step.
    for (int i = 0; i < 100 && agent.hasPath(); ++i) {
        Steps(1);
        EXPECT_FALSE(agent.isOnOffMeshLink());
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(North, 0, 1));
}

TEST_F(NavAgentTest, HaltsOnAnExplicitLinkAndReportsIt)
{
    AddPiece(Top, -1, 0, RoadShape::X);
    AddPiece(Top, 1, 0, RoadShape::X);
    GameObject& go = GameObject::Create("Link");
    GameObject& a = GameObject::Create("start", &go.transform());
    GameObject& b = GameObject::Create("end", &go.transform());
    // The link runs from x = -0.6 to x = 0.6 over the empty middle tile, the only way between the
    // two pieces.
    a.transform().SetPosition(TileCenter(Top, -1, 0) + Vector3(0.4f, 0, 0));
    b.transform().SetPosition(TileCenter(Top, 1, 0) - Vector3(0.4f, 0, 0));
    NavLink& link = go.AddComponent<NavLink>();
    link.startTransform = Ref<Transform>(a.transform());
    link.endTransform = Ref<Transform>(b.transform());

    NavAgent& agent = Agent(TileCenter(Top, -1, 0));
    ASSERT_TRUE(agent.SetDestination(TileCenter(Top, 1, 0)));
    // The link's start is 0.4 away, 20 steps; the same distance is left after the link is
    // completed.
    Steps(40);
    ASSERT_TRUE(agent.isOnOffMeshLink());
    EXPECT_EQ(agent.currentOffMeshLinkData().offMeshLink.Get(), &link);
    EXPECT_EQ(agent.currentOffMeshLinkData().linkType, OffMeshLinkType::Manual);
    agent.CompleteOffMeshLink();
    Steps(40);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(Top, 1, 0));
}

TEST_F(NavAgentTest, StoppedAgentHoldsItsPathAndGoesOnWhenReleased)
{
    Row();
    NavAgent& agent = Agent(TileCenter(Top, -1, 0));
    // Stopping comes before the destination is given: the path is still accepted and kept, only
    // the movement is held back.
    agent.isStopped = true;
    ASSERT_TRUE(agent.SetDestination(TileCenter(Top, 1, 0)));
    Steps(20);
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(Top, -1, 0));
    EXPECT_EQ(agent.velocity(), Vec3::zero);
    EXPECT_TRUE(agent.hasPath());
    agent.isStopped = false;
    Steps(100);
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(Top, 1, 0));
}

TEST_F(NavAgentTest, StoppingDistanceEndsTheWalkShortOfTheTarget)
{
    Row();
    NavAgent& agent = Agent(TileCenter(Top, -1, 0));
    agent.stoppingDistance = 0.5f;
    ASSERT_TRUE(agent.SetDestination(TileCenter(Top, 1, 0)));
    Steps(100);
    EXPECT_FALSE(agent.hasPath());
    // The walk ends 0.5 short of x = 1. The tolerance is one step of 0.02 plus rounding, since the
    // agent can only stop between steps.
    EXPECT_NEAR(agent.transform().position().x, 0.5f, 0.021f);
    EXPECT_TRUE(Arrived(agent));
}

TEST_F(NavAgentTest, DisabledAgentRefusesADestinationAndDropsItsPath)
{
    Row();
    NavAgent& agent = Agent(TileCenter(Top, -1, 0));
    ASSERT_TRUE(agent.SetDestination(TileCenter(Top, 1, 0)));
    Steps(10);
    // Disabling drops the path at once, without a frame in between.
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.hasPath());
    const Vector3 held = agent.transform().position();
    Steps(10);
    EXPECT_VEC_NEAR(agent.transform().position(), held);
    LogCapture log;
    EXPECT_FALSE(agent.SetDestination(TileCenter(Top, 1, 0)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "enable it before giving it a destination"));
}

TEST_F(NavAgentTest, DestinationOffTheGraphIsRefused)
{
    Row();
    NavAgent& agent = Agent(TileCenter(Top, -1, 0));
    EXPECT_FALSE(agent.SetDestination(TileCenter(North, 0, 0)));
    EXPECT_FALSE(agent.hasPath());
}

TEST_F(NavAgentTest, WarpPlacesTheAgentOnTheGraphAndDropsThePath)
{
    Row();
    NavAgent& agent = Agent(TileCenter(Top, -1, 0));
    ASSERT_TRUE(agent.SetDestination(TileCenter(Top, 1, 0)));
    // The 0.2 of height is removed by snapping to the surface, while the 0.1 sideways is kept: a
    // warp does not go to the tile's centre.
    EXPECT_TRUE(agent.Warp(TileCenter(Top, 0, 0) + Vector3(0.1f, 0.2f, 0)));
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(Top, 0, 0) + Vector3(0.1f, 0, 0));
    EXPECT_FALSE(agent.hasPath());
    // A warp to a point off the graph returns false but still moves the transform there.
    EXPECT_FALSE(agent.Warp({0, 10, 0}));
    EXPECT_VEC_NEAR(agent.transform().position(), Vector3(0, 10, 0));
    EXPECT_FALSE(agent.isOnNavMesh());
}

TEST_F(NavAgentTest, WithoutUpdatePositionOnlyNextPositionMoves)
{
    Row();
    NavAgent& agent = Agent(TileCenter(Top, -1, 0));
    // The walk goes on in nextPosition alone: 50 steps bring it 1 unit on to the middle tile,
    // while the transform stays where it was.
    agent.updatePosition = false;
    ASSERT_TRUE(agent.SetDestination(TileCenter(Top, 1, 0)));
    Steps(50);
    EXPECT_VEC_NEAR(agent.transform().position(), TileCenter(Top, -1, 0));
    EXPECT_VEC_NEAR(agent.nextPosition(), TileCenter(Top, 0, 0));
}
}  // namespace
