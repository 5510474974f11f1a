// The navigation graph over tile pieces: joins on one face by the road table, cube-edge links,
// explicit links switched on and off, path statuses, rebuilds when pieces change.
#include "platform/nav/NavMesh.h"
#include "CubeFixture.h"
#include "platform/nav/NavLink.h"
#include "platform/nav/NavModifierVolume.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {
using namespace navtest;

// Checks the graph built from the live pieces by asking it for paths. Many tests lay a few tiles,
// ask for a status, change one thing and ask again, so that both the open and the closed state are
// seen. No test starts a build itself: a query picks up the changes made before it. Three outcomes
// are told apart: complete, partial when both ends are on the graph but no way joins them, and
// invalid when an end is not on it.
#define EXPECT_VEC_NEAR(a, b) EXPECT_NEAR(glm::length((a) - (b)), 0.0f, 1e-4f)

class NavMeshTest : public support::EngineTest {
protected:
    // The status and the return value are separate answers: a partial path still returns true, and
    // only `returned` shows that. Each call uses a new path, so nothing carries over from an
    // earlier query.
    static NavMeshPathStatus StatusBetween(const Vector3& from, const Vector3& to, bool* returned = nullptr)
    {
        NavMeshPath path;
        const bool ok = NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
        if (returned != nullptr)
            *returned = ok;
        return path.status;
    }
    static int LinkCount(const NavMeshPath& path, OffMeshLinkType type)
    {
        int n = 0;
        // The type is compared only on segments flagged as links, because walked segments have a
        // linkType field too.
        for (const NavPathSegment& s : path.segments)
            n += s.offMeshLink && s.linkType == type ? 1 : 0;
        return n;
    }
    // The ends are child objects of their own, so a test can move one without the other. The order
    // matters once biDirectional is off: only `from` to `to` then remains.
    static NavLink& AddLink(const Vector3& from, const Vector3& to)
    {
        GameObject& go = GameObject::Create("Link");
        GameObject& a = GameObject::Create("start", &go.transform());
        GameObject& b = GameObject::Create("end", &go.transform());
        a.transform().SetPosition(from);
        b.transform().SetPosition(to);
        NavLink& link = go.AddComponent<NavLink>();
        link.startTransform = Ref<Transform>(a.transform());
        link.endTransform = Ref<Transform>(b.transform());
        return link;
    }
};

TEST_F(NavMeshTest, NeighboursOnAFaceJoinExactlyWhenBothRoadsOpenTowardEachOther)
{
    // Five shapes in four turns on each side make 20 × 20 = 400 pairs, so the join rule is checked
    // for every combination.
    const RoadShape shapes[] = {RoadShape::S, RoadShape::C, RoadShape::T, RoadShape::X, RoadShape::D};
    for (RoadShape a : shapes)
        for (int ta = 0; ta < 4; ++ta)
            for (RoadShape b : shapes)
                for (int tb = 0; tb < 4; ++tb) {
                    // Without the reset, the pieces of earlier rounds would still lie on the same
                    // two tiles.
                    Engine::Reset();
                    AddPiece(Top, 0, 0, a, ta);
                    AddPiece(Top, 1, 0, b, tb);  // east of the first
                    // One open side is not enough. An S at turn 0 opens north and south, so beside
                    // an X it stays unjoined although the X opens toward it.
                    const bool joined = (RoadOpenings(a, ta) & RoadDir::East) != 0 && (RoadOpenings(b, tb) & RoadDir::West) != 0;
                    // Both ends stand on live pieces in each round, so a missing join shows as
                    // partial and never as invalid.
                    const NavMeshPathStatus status = StatusBetween(TileCenter(Top, 0, 0), TileCenter(Top, 1, 0));
                    ASSERT_EQ(status, joined ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial)
                        << RoadShapeLetter(a) << ta << " beside " << RoadShapeLetter(b) << tb;
                }
}

TEST_F(NavMeshTest, TurningThePieceObjectEqualsTurningTheRoad)
{
    AddPiece(Top, -1, 0, RoadShape::X);
    NavPiece& middle = AddPiece(Top, 0, 0, RoadShape::S);  // north-south: closed toward both
    AddPiece(Top, 1, 0, RoadShape::X);
    const Vector3 from = TileCenter(Top, -1, 0), to = TileCenter(Top, 1, 0);
    EXPECT_EQ(StatusBetween(from, to), NavMeshPathStatus::PathPartial);
    middle.transform().Rotate(Vec3::up, 90);  // a whole-face twist turns it like this
    EXPECT_EQ(StatusBetween(from, to), NavMeshPathStatus::PathComplete);
    // The object is turned back first; otherwise the two quarter turns would add up to a half turn
    // and the road would run north-south again.
    middle.transform().Rotate(Vec3::up, -90);
    // A plain write to the field is enough for the next query to see the new turn.
    middle.turn = 1;
    EXPECT_EQ(StatusBetween(from, to), NavMeshPathStatus::PathComplete);
}

// One path query with both of its answers; in the table below `returned` is false exactly where
// the status is PathInvalid.
struct StatusCase {
    const char* name;
    Vector3 from;
    Vector3 to;
    bool returned;
    NavMeshPathStatus status;
};

TEST_F(NavMeshTest, PathStatusesOnARowOfTiles)
{
    // A west-east road over three tiles, a crossroads north of its west end, and an empty tile.
    AddPiece(Top, -1, 0, RoadShape::X);
    // Turned once, the straight runs east-west: it joins both neighbours in the row but stays
    // closed to the tile north of it.
    AddPiece(Top, 0, 0, RoadShape::S, 1);
    AddPiece(Top, 1, 0, RoadShape::C, 2);  // opens south and west
    AddPiece(Top, 0, 1, RoadShape::X);     // north of the straight, which is closed that way
    const Vector3 hidden = TileCenter(Top, 1, 1);
    // The last two rows bracket the height at which an end still counts as on the road: 0.2 above
    // is accepted, 0.6 is not.
    const StatusCase cases[] = {
        {"along the road", TileCenter(Top, -1, 0), TileCenter(Top, 1, 0), true, NavMeshPathStatus::PathComplete},
        {"within one tile", TileCenter(Top, -1, 0), TileCenter(Top, -1, 0) + Vector3(0.3f, 0, 0.2f), true,
         NavMeshPathStatus::PathComplete},
        {"past a closed side", TileCenter(Top, 1, 0), TileCenter(Top, 0, 1), true, NavMeshPathStatus::PathPartial},
        {"to a tile without a piece", TileCenter(Top, -1, 0), hidden, false, NavMeshPathStatus::PathInvalid},
        {"from a tile without a piece", hidden, TileCenter(Top, -1, 0), false, NavMeshPathStatus::PathInvalid},
        {"a little above the road", TileCenter(Top, -1, 0) + Vector3(0, 0.2f, 0), TileCenter(Top, 1, 0), true,
         NavMeshPathStatus::PathComplete},
        {"far above the road", TileCenter(Top, -1, 0) + Vector3(0, 0.6f, 0), TileCenter(Top, 1, 0), false,
         NavMeshPathStatus::PathInvalid},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool returned = false;
        EXPECT_EQ(StatusBetween(c.from, c.to, &returned), c.status);
        EXPECT_EQ(returned, c.returned);
    }
}

TEST_F(NavMeshTest, CompletePathRunsThroughTileCentresAndPartialEndsNearestTheTarget)
{
    AddPiece(Top, -1, 0, RoadShape::X);
    AddPiece(Top, 0, 0, RoadShape::S, 1);
    AddPiece(Top, 1, 0, RoadShape::C, 2);
    AddPiece(Top, 1, 1, RoadShape::X);  // north of the corner, which opens south and west only
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(TileCenter(Top, -1, 0), TileCenter(Top, 1, 0), NavMesh::AllAreas, path));
    // Start, middle centre and target. The ends are tile centres themselves and must not appear
    // twice.
    ASSERT_EQ(path.corners.size(), 3u);
    EXPECT_VEC_NEAR(path.corners[1], TileCenter(Top, 0, 0));
    EXPECT_NEAR(path.Length(), 2.0f, 1e-5f);
    EXPECT_EQ(path.segments.size(), 2u);

    // The same path object is filled again, so the second result must fully replace the first.
    ASSERT_TRUE(NavMesh::CalculatePath(TileCenter(Top, -1, 0), TileCenter(Top, 1, 1), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // The corner tile's centre is 1 from the target; the middle one is √2 away and the west one
    // √5, so the partial path runs to the end of the row.
    EXPECT_VEC_NEAR(path.corners.back(), TileCenter(Top, 1, 0));
}

TEST_F(NavMeshTest, DeactivatedPieceLeavesTheGraphUntilActivatedAgain)
{
    AddPiece(Top, -1, 0, RoadShape::X);
    NavPiece& ship = AddPiece(Top, 0, 0, RoadShape::X);
    ship.gameObject().SetActive(false);
    // Starting from true shows that the query really writes false.
    bool returned = true;
    // The inactive piece is gone as a place to stand, so the result is invalid rather than
    // partial.
    EXPECT_EQ(StatusBetween(TileCenter(Top, -1, 0), TileCenter(Top, 0, 0), &returned), NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(returned);
    ship.gameObject().SetActive(true);
    EXPECT_EQ(StatusBetween(TileCenter(Top, -1, 0), TileCenter(Top, 0, 0), &returned), NavMeshPathStatus::PathComplete);
    // Disabling the component alone takes the piece out, just as deactivating its object does.
    ship.SetEnabled(false);
    EXPECT_EQ(StatusBetween(TileCenter(Top, -1, 0), TileCenter(Top, 0, 0), &returned), NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshTest, RoadsMeetingAtACubeEdgeJoinThroughAnEdgeLink)
{
    AddPiece(Top, 0, 1, RoadShape::D);                     // opens north, toward the edge with the north face
    NavPiece& side = AddPiece(North, 0, 1, RoadShape::D);  // its north is up, toward the same edge
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(TileCenter(Top, 0, 1), TileCenter(North, 0, 1), NavMesh::AllAreas, path));
    ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, link start, link end and target: the link is segment 1, between two walked ones.
    ASSERT_EQ(path.corners.size(), 4u);
    const NavPathSegment& link = path.segments[1];
    EXPECT_TRUE(link.offMeshLink);
    EXPECT_EQ(link.linkType, OffMeshLinkType::CubeEdge);
    EXPECT_VEC_NEAR(link.startUp, Top);
    EXPECT_VEC_NEAR(link.endUp, North);
    // Start 0.2 before the edge on the top face, end 0.2 below it on the north face: in the walker's
    // frame the ends differ in height by more than 0.1, so it turns over the edge.
    EXPECT_NEAR(glm::length(path.corners[1] - Vector3(0, 1.5f, 1.3f)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(path.corners[2] - Vector3(0, 1.3f, 1.5f)), 0, 1e-5f);
    EXPECT_FALSE(path.segments[0].offMeshLink);
    EXPECT_FALSE(path.segments[2].offMeshLink);

    // And back the other way.
    ASSERT_TRUE(NavMesh::CalculatePath(TileCenter(North, 0, 1), TileCenter(Top, 0, 1), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Walking back uses the same crossing with its ends swapped, so the start normal is now the
    // north face's.
    EXPECT_VEC_NEAR(path.segments[1].startUp, North);

    // The side tile's road turned away from the edge: no crossing.
    side.turn = 2;
    // At turn 2 the dead end opens down, away from the edge. Both tiles are still on the graph, so
    // the path is partial.
    EXPECT_EQ(StatusBetween(TileCenter(Top, 0, 1), TileCenter(North, 0, 1)), NavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshTest, AllCrossroadsMakeEveryTileReachableOverTheEdges)
{
    FillCube();
    const Vector3 start = TileCenter(Top, 0, 0);
    for (const Vector3& n : {Top, Bottom, North, South, East, West})
        for (int row = -1; row <= 1; ++row)
            for (int col = -1; col <= 1; ++col) {
                // The loop includes the start tile, so a path from a point to itself must also be
                // complete.
                NavMeshPath path;
                ASSERT_TRUE(NavMesh::CalculatePath(start, TileCenter(n, col, row), NavMesh::AllAreas, path));
                ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
            }
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(start, TileCenter(Bottom, 0, 0), NavMesh::AllAreas, path));
    // Top and bottom share no edge, so the way must cross one side face, which takes two links.
    EXPECT_EQ(LinkCount(path, OffMeshLinkType::CubeEdge), 2);
    // Top centre to bottom centre is 6 tile steps over the surface; each link cuts its edge's
    // corner, 0.2 + 0.2, short by a diagonal of 0.2√2.
    EXPECT_NEAR(path.Length(), 6.0f - 2 * 0.4f + 2 * 0.2f * std::sqrt(2.0f), 1e-4f);
}

TEST_F(NavMeshTest, ExplicitLinksBridgeGapsAndSwitchOnAndOff)
{
    AddPiece(Top, -1, 0, RoadShape::X);
    AddPiece(Top, 1, 0, RoadShape::X);  // a gap between them
    const Vector3 west = TileCenter(Top, -1, 0), east = TileCenter(Top, 1, 0);
    EXPECT_EQ(StatusBetween(west, east), NavMeshPathStatus::PathPartial);

    // The ends lie at x = -0.6 and x = 0.6, each 0.1 inside its tile, so both find a piece to
    // stand on.
    NavLink& link = AddLink(west + Vector3(0.4f, 0, 0), east - Vector3(0.4f, 0, 0));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(west, east, NavMesh::AllAreas, path));
    ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_EQ(LinkCount(path, OffMeshLinkType::Manual), 1);
    // The path walks to the link, takes it and walks on, so the link is the middle segment and
    // names its component.
    EXPECT_EQ(path.segments[1].link.Get(), &link);

    // One way to switch a link off and the way to undo it. One link passes through all the rows,
    // so each `on` must restore fully what its `off` changed. The lambdas capture nothing, which
    // lets them convert to plain function pointers.
    struct Switch {
        const char* name;
        void (*off)(NavLink&);
        void (*on)(NavLink&);
    };
    const Switch switches[] = {
        {"activated", [](NavLink& l) { l.activated = false; }, [](NavLink& l) { l.activated = true; }},
        {"enabled", [](NavLink& l) { l.SetEnabled(false); }, [](NavLink& l) { l.SetEnabled(true); }},
        {"object active", [](NavLink& l) { l.gameObject().SetActive(false); },
         [](NavLink& l) { l.gameObject().SetActive(true); }},
        {"end moved off the graph",
         [](NavLink& l) {
             // Five units along z lead far past the face's edge, where no piece lies. A link that
             // is still enabled drops out once an end has no footing.
             l.endTransform->Translate({0, 0, 5}, Space::World);
         },
         [](NavLink& l) {
             l.endTransform->Translate({0, 0, -5}, Space::World);
         }},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        s.off(link);
        EXPECT_EQ(StatusBetween(west, east), NavMeshPathStatus::PathPartial);
        s.on(link);
        EXPECT_EQ(StatusBetween(west, east), NavMeshPathStatus::PathComplete);
    }

    // The link was made from west to east, so only the way back is lost.
    link.biDirectional = false;
    EXPECT_EQ(StatusBetween(west, east), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(StatusBetween(east, west), NavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshTest, GraphIsRebuiltOnlyWhenSomethingChanged)
{
    AddPiece(Top, -1, 0, RoadShape::X);
    NavPiece& moving = AddPiece(Top, 0, 0, RoadShape::X);
    const Vector3 west = TileCenter(Top, -1, 0), middle = TileCenter(Top, 0, 0);
    EXPECT_EQ(StatusBetween(west, middle), NavMeshPathStatus::PathComplete);
    // The count is read after a first query, because the graph is built when it is asked for; the
    // repeated query must then leave it alone.
    const int builds = NavMesh::BuildCount();
    EXPECT_EQ(StatusBetween(west, middle), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(NavMesh::BuildCount(), builds);

    // A twist carries the piece to another face: it is no longer beside its neighbour.
    moving.transform().SetPositionAndRotation(TileCenter(North, 0, 0), FaceRotation(North));
    bool returned = true;
    // Nothing lies at the middle any more, so the target is off the graph.
    EXPECT_EQ(StatusBetween(west, middle, &returned), NavMeshPathStatus::PathInvalid);
    // The piece is found at its new place, but the centre of the north face touches no edge of the
    // top face, so no link leads there.
    EXPECT_EQ(StatusBetween(west, TileCenter(North, 0, 0)), NavMeshPathStatus::PathPartial);
    // Two queries followed one change, and only one rebuild was needed.
    EXPECT_EQ(NavMesh::BuildCount(), builds + 1);

    moving.transform().SetPositionAndRotation(middle, FaceRotation(Top));
    EXPECT_EQ(StatusBetween(west, middle), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(NavMesh::BuildCount(), builds + 2);

    // Marking the graph dirty forces a rebuild even though no piece has changed.
    NavMesh::MarkDirty();
    EXPECT_EQ(StatusBetween(west, middle), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(NavMesh::BuildCount(), builds + 3);
}

TEST_F(NavMeshTest, TurningALayerThroughItsParentRebuildsTheJoins)
{
    // The top face's middle-row-north tile opens north over the edge; the north face's tile opens up.
    GameObject& layer = GameObject::Create("TopLayer");
    NavPiece& top = AddPiece(Top, 0, 1, RoadShape::D);
    // From here on the piece moves only through its parent: its own local transform is not touched
    // by the twists below.
    top.transform().SetParent(&layer.transform());
    AddPiece(North, 0, 1, RoadShape::D);
    const Vector3 side = TileCenter(North, 0, 1);
    EXPECT_EQ(StatusBetween(TileCenter(Top, 0, 1), side), NavMeshPathStatus::PathComplete);

    // A quarter twist of the top layer carries the tile to the east edge, its road now facing east.
    layer.transform().Rotate(Vec3::up, 90, Space::World);
    // The quarter turn about y carries (0, 1.5, 1) to (1, 1.5, 0).
    EXPECT_NEAR(glm::length(top.Center() - TileCenter(Top, 1, 0)), 0, 1e-4f);
    // The start is taken from the piece's present centre, so it stays on the graph and only the
    // lost link makes the path partial.
    EXPECT_EQ(StatusBetween(top.Center(), side), NavMeshPathStatus::PathPartial);
    layer.transform().Rotate(Vec3::up, -90, Space::World);
    EXPECT_EQ(StatusBetween(top.Center(), side), NavMeshPathStatus::PathComplete);
}

TEST_F(NavMeshTest, AreaMasksLeaveOutPiecesOfOtherAreas)
{
    AddPiece(Top, -1, 0, RoadShape::X);
    // The area is a number, while a mask has one bit for each area, so area 3 answers to 1 << 3.
    AddPiece(Top, 0, 0, RoadShape::X).area = 3;
    AddPiece(Top, 1, 0, RoadShape::X);
    NavMeshPath path;
    const Vector3 west = TileCenter(Top, -1, 0), east = TileCenter(Top, 1, 0);
    ASSERT_TRUE(NavMesh::CalculatePath(west, east, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Clearing bit 3 leaves out the middle tile alone. The ends keep their area, so the call still
    // returns true, with a partial path.
    ASSERT_TRUE(NavMesh::CalculatePath(west, east, ~(1 << 3), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshTest, ModifierVolumeClosesThePiecesItHolds)
{
    AddPiece(Top, -1, 0, RoadShape::X);
    NavPiece& middle = AddPiece(Top, 0, 0, RoadShape::X);
    AddPiece(Top, 1, 0, RoadShape::X);
    // A road block on the middle tile, as a child of it: a box around the tile's centre.
    GameObject& block = GameObject::Create("RoadBlockade", &middle.transform());
    block.transform().localPosition = {0, 0.2f, 0};
    NavModifierVolume& volume = block.AddComponent<NavModifierVolume>();
    volume.size = {0.8f, 0.6f, 0.8f};
    const Vector3 west = TileCenter(Top, -1, 0), east = TileCenter(Top, 1, 0);
    // The volume's area has not been set yet, so this also shows that a new volume closes what it
    // holds.
    EXPECT_EQ(StatusBetween(west, east), NavMeshPathStatus::PathPartial);
    bool returned = true;
    // A closed piece is off the graph altogether: partial for a path across it, invalid for a path
    // ending on it.
    EXPECT_EQ(StatusBetween(west, TileCenter(Top, 0, 0), &returned), NavMeshPathStatus::PathInvalid);

    block.SetActive(false);  // the block lifted
    EXPECT_EQ(StatusBetween(west, east), NavMeshPathStatus::PathComplete);
    block.SetActive(true);
    volume.area = NavMesh::Walkable;  // a volume may also just relabel
    EXPECT_EQ(StatusBetween(west, east), NavMeshPathStatus::PathComplete);
    // The area is set back to closed before the block moves, so the open road that follows can
    // only come from the move.
    volume.area = NavMesh::NotWalkable;
    block.transform().localPosition = {0, 2.0f, 0};  // moved off the tile's centre
    EXPECT_EQ(StatusBetween(west, east), NavMeshPathStatus::PathComplete);
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointOfALivePiece)
{
    NavPiece& piece = AddPiece(North, 0, 0, RoadShape::X);
    NavMeshHit hit;
    // The point is 0.5 in front of the face at z = 1.5. The nearest point keeps x and y and
    // changes only z.
    ASSERT_TRUE(NavMesh::SamplePosition({0.2f, 0.1f, 2.0f}, hit, 1.0f, NavMesh::AllAreas));
    EXPECT_NEAR(glm::length(hit.position - Vector3(0.2f, 0.1f, 1.5f)), 0, 1e-5f);
    EXPECT_NEAR(hit.distance, 0.5f, 1e-5f);
    EXPECT_VEC_NEAR(hit.normal, North);
    EXPECT_EQ(hit.piece.Get(), &piece);
    // The same point with a reach of 0.4 falls short of the 0.5 needed.
    EXPECT_FALSE(NavMesh::SamplePosition({0.2f, 0.1f, 2.0f}, hit, 0.4f, NavMesh::AllAreas));
    // `hit` still held the earlier success, so a failed search must clear its flag.
    EXPECT_FALSE(hit.hit);
}
}  // namespace
