// The road model: shape openings, the faces' frames, neighbours across edges, the twist the game
// makes from a swipe, and twists applied to a configuration (random sequences keep it consistent,
// a twist then its inverse and four quarter twists change nothing).
#include "levels/Roads.h"
#include "levels/LevelParser.h"

#include <gtest/gtest.h>

#include <random>

#ifdef CUBEHOARD_HAVE_NAV
#include "platform/nav/RoadShape.h"
#endif

namespace {

TileRef T(const char* text)
{
    auto t = LevelParser::ParseTileRef(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(TileRef{});
}

TEST(Roads, ShapeOpeningsTable)
{
    constexpr int N = 1, E = 2, S = 4, W = 8;
    struct Row {
        RoadShape shape;
        int open[4];  // turns 0..3
    };
    const Row table[] = {
        {RoadShape::S, {N | S, E | W, N | S, E | W}},
        {RoadShape::C, {N | E, E | S, S | W, W | N}},
        {RoadShape::T, {E | S | W, S | W | N, W | N | E, N | E | S}},
        {RoadShape::X, {15, 15, 15, 15}},
        {RoadShape::D, {N, E, S, W}},
    };
    for (const Row& row : table)
        for (int turn = 0; turn < 4; ++turn) {
            EXPECT_EQ(ShapeOpenings(row.shape, turn), row.open[turn]) << static_cast<int>(row.shape) << " turn " << turn;
#ifdef CUBEHOARD_HAVE_NAV
            EXPECT_EQ(ShapeOpenings(row.shape, turn), RoadOpenings(row.shape, turn));
#endif
        }
    EXPECT_EQ(TurnOpenings(N | E, 5), E | S);
    EXPECT_EQ(TurnOpenings(N | E, -1), W | N);
}

TEST(Roads, FacesPlaceTilesOnTheirCubelets)
{
    const CubeGeometry g(3);
    struct Row {
        const char* tile;
        Int3 cubelet;
    };
    const Row rows[] = {
        {"front,0,0", {-1, 1, -1}}, {"front,2,2", {1, -1, -1}}, {"up,2,1", {0, 1, -1}},   {"up,0,2", {1, 1, 1}},
        {"down,0,0", {-1, -1, -1}}, {"back,0,0", {1, 1, 1}},    {"left,0,0", {-1, 1, 1}}, {"right,0,0", {1, 1, -1}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(g.Slot(g.SlotOf(T(r.tile))).cubelet, r.cubelet) << r.tile;
    EXPECT_EQ(g.SlotOf(T("front,3,0")), -1);
    EXPECT_EQ(CubeGeometry(5).SlotCount(), 150);
}

TEST(Roads, NeighboursAcrossEdges)
{
    const CubeGeometry g(3);
    struct Row {
        const char* from;
        int side;
        const char* to;
        int backSide;
    };
    const Row rows[] = {
        {"front,0,1", SideNorth, "up,2,1", SideSouth},   {"front,1,2", SideEast, "right,1,0", SideWest},
        {"up,0,0", SideWest, "left,0,0", SideNorth},     {"up,0,1", SideNorth, "back,0,1", SideNorth},
        {"down,0,1", SideNorth, "front,2,1", SideSouth}, {"back,1,2", SideEast, "left,1,0", SideWest},
        {"front,1,1", SideEast, "front,1,2", SideWest},  {"right,2,2", SideSouth, "down,2,2", SideEast},
    };
    for (const Row& r : rows) {
        const SlotNeighbour& n = g.Neighbour(g.SlotOf(T(r.from)), r.side);
        EXPECT_EQ(TileRefText(g.Slot(n.slot).ref), r.to) << r.from;
        EXPECT_EQ(n.backSide, r.backSide) << r.from;
    }
    // Every step can be walked back, on both cube sizes.
    for (int size : {3, 5}) {
        const CubeGeometry c(size);
        for (int s = 0; s < c.SlotCount(); ++s)
            for (int side = 0; side < 4; ++side) {
                const SlotNeighbour& n = c.Neighbour(s, side);
                ASSERT_GE(n.slot, 0);
                EXPECT_EQ(c.Neighbour(n.slot, n.backSide).slot, s);
                EXPECT_EQ(c.Neighbour(n.slot, n.backSide).backSide, side);
            }
    }
}

TEST(Roads, SwipesMakeTheGamesTwists)
{
    const CubeGeometry g(3);
    struct Row {
        const char* from;
        const char* to;
        Twist twist;
    };
    // A right-side tile swiped up turns its z layer +90° about z; swiped toward -z it turns
    // its y layer +90° about y; a top tile swiped toward +z turns the x layer +90° about x, and
    // toward +x the z layer -90° about z.
    const Row rows[] = {
        {"right,1,0", "right,0,0", {2, -1, 1}}, {"right,1,0", "right,1,1", {1, 0, -1}}, {"right,1,1", "right,1,0", {1, 0, 1}},
        {"right,2,1", "right,1,1", {2, 0, 1}},  {"right,1,1", "right,2,1", {2, 0, -1}}, {"up,1,1", "up,0,1", {0, 0, 1}},
        {"up,1,1", "up,1,2", {2, 0, -1}},       {"front,0,1", "front,1,1", {0, 0, -1}},
    };
    for (const Row& r : rows) {
        auto t = g.TwistFromSwipe(T(r.from), T(r.to));
        ASSERT_TRUE(t.has_value()) << r.from;
        EXPECT_EQ(t->axis, r.twist.axis) << r.from << "->" << r.to;
        EXPECT_EQ(t->layer, r.twist.layer) << r.from << "->" << r.to;
        EXPECT_EQ(t->dir, r.twist.dir) << r.from << "->" << r.to;
    }
    EXPECT_FALSE(g.TwistFromSwipe(T("front,0,0"), T("front,0,2")));  // not neighbours
    EXPECT_FALSE(g.TwistFromSwipe(T("front,0,1"), T("up,2,1")));     // across an edge
    // The swipe chosen for each twist makes that twist.
    for (const TwistMap& m : g.Twists()) {
        const auto swipe = g.SwipeFor(m.twist);
        auto back = g.TwistFromSwipe(swipe.first, swipe.second);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, m.twist);
    }
}

TEST(Roads, TwistCarriesTilesAndTurnsTheFace)
{
    LevelFile level;
    level.tiles = {{T("front,0,1"), RoadShape::C, 0, false}, {T("up,1,1"), RoadShape::D, 0, false}};
    level.astronaut = T("front,0,1");
    level.ship = {T("up,1,1"), T("up,1,0")};
    Roads roads(level);
    const CubeGeometry& g = roads.Geometry();
    // Press front,0,1 and move down: the middle column carries front to down and up to front.
    roads.Apply(*g.TwistFromSwipe(T("front,0,1"), T("front,1,1")));
    EXPECT_EQ(TileRefText(g.Slot(roads.AstronautSlot()).ref), "down,0,1");
    EXPECT_EQ(TileRefText(g.Slot(roads.ShipSlot()).ref), "front,1,1");
    // Moving over a straight strip keeps the tile's frame: the corner still opens north and east.
    EXPECT_EQ(roads.OpenSides(roads.AstronautSlot()), 1 | 2);
    // Turning the up face in place turns its roads: a quarter turn of the top layer.
    Roads top(level);
    top.Apply(Twist{1, 1, 1});
    EXPECT_EQ(TileRefText(g.Slot(top.ShipSlot()).ref), "up,1,1");
    // +90° about y carries the up face's north (+z) onto its east (+x): the dead end now opens east.
    EXPECT_EQ(top.OpenSides(top.ShipSlot()), 2);
}

TEST(Roads, RandomTwistSequencesStayConsistent)
{
    for (int size : {3, 5}) {
        LevelFile level;
        level.size = size;
        std::mt19937 rng(static_cast<unsigned>(size));
        const CubeGeometry g(size);
        const RoadShape shapes[] = {RoadShape::S, RoadShape::C, RoadShape::T, RoadShape::X, RoadShape::D};
        for (int s = 0; s < g.SlotCount(); s += 2)
            level.tiles.push_back({g.Slot(s).ref, shapes[rng() % 5], static_cast<int>(rng() % 4), false});
        level.astronaut = g.Slot(0).ref;
        level.ship = {g.Slot(2).ref, g.Slot(3).ref};
        Roads roads(level);
        for (int step = 0; step < 300; ++step) {
            const Twist t = g.Twists()[rng() % g.Twists().size()].twist;
            Roads before = roads;
            roads.Apply(t);
            // The configuration is a permutation, and joins are symmetric.
            std::vector<int> count(static_cast<size_t>(g.SlotCount()), 0);
            for (int s = 0; s < g.SlotCount(); ++s) {
                count[static_cast<size_t>(roads.TileAt(s))] += 1;
                EXPECT_EQ(roads.SlotOfTile(roads.TileAt(s)), s);
                for (int side = 0; side < 4; ++side) {
                    const SlotNeighbour& n = g.Neighbour(s, side);
                    EXPECT_EQ(roads.Joined(s, side), roads.Joined(n.slot, n.backSide));
                }
            }
            for (int c : count)
                ASSERT_EQ(c, 1);
            // Twist then inverse is the identity.
            Roads undone = roads;
            undone.Apply(t.Inverse());
            EXPECT_EQ(undone.Describe(), before.Describe());
            // Four quarter twists are the identity.
            Roads four = before;
            for (int k = 0; k < 4; ++k)
                four.Apply(t);
            EXPECT_EQ(four.Describe(), before.Describe());
            if (HasFailure())
                return;
        }
    }
}

TEST(Roads, WalksCollectStarsAndTheShipOpensLast)
{
    LevelFile level;
    level.tiles = {{T("front,1,0"), RoadShape::S, 1, false},
                   {T("front,1,1"), RoadShape::S, 1, false},
                   {T("front,1,2"), RoadShape::S, 1, false},
                   {T("right,1,0"), RoadShape::S, 1, false}};
    level.astronaut = T("front,1,0");
    level.ship = {T("front,1,1"), T("front,0,1")};
    level.stars = {{T("right,1,0"), StarKind::Low}};
    Roads roads(level);
    const CubeGeometry& g = roads.Geometry();
    // The ship's tile stands in the way until the star is taken.
    EXPECT_EQ(roads.Reachable(roads.AstronautSlot()).size(), 1u);
    EXPECT_FALSE(roads.WalkTo(g.SlotOf(T("front,1,1"))));
    LevelFile open = level;
    open.stars.clear();
    Roads free(open);
    EXPECT_EQ(free.Reachable(free.AstronautSlot()).size(), 4u);
    EXPECT_TRUE(free.WalkTo(g.SlotOf(T("front,1,1"))));
    EXPECT_TRUE(free.Won());
}

}  // namespace
