// The solver and the road model with the Jungle devices: a teleport is a move that costs no
// twist, a worn portal closes its road, acid's price counts in the par, sand flips with every
// twist, and no solution twists from a portal, a heap or a fly trap.
#include "levels/LevelParser.h"
#include "levels/Roads.h"
#include "levels/Solver.h"
#include "tests/play/PlayFixtures.h"
#include "tests/support/SampleLevels.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
TileRef At(const char* place) { return *LevelParser::ParseTileRef(place); }

// The astronaut's row and the ship's row on the front face, joined by no road; a portal on each.
// Without the portals a few twists join them.
const char* const portalPair = R"({
  "format": 1, "id": 303, "theme": "jungle", "size": 3,
  "tiles": [
    {"tile": "front,0,0", "shape": "S", "turn": 1},
    {"tile": "front,0,1", "shape": "S", "turn": 1},
    {"tile": "front,2,1", "shape": "S", "turn": 1},
    {"tile": "front,2,2", "shape": "S", "turn": 1}
  ],
  "astronaut": "front,0,0",
  "ship": {"tile": "front,2,2", "flag": "right,2,0"},
  "devices": [
    {"type": "portal", "tile": "front,0,1", "travelLimit": 2},
    {"type": "portal", "tile": "front,2,1", "travelLimit": 2}
  ]
})";

// The shared straight row to the ship with one device in its middle (on the star).
LevelFile RowWith(const char* device)
{
    nlohmann::json j = nlohmann::json::parse(support::straightRowLevel);
    j["id"] = 304;
    j["theme"] = "jungle";
    j.erase("solution");
    j["devices"] = nlohmann::json::array({nlohmann::json::parse(device)});
    return playfixtures::Parse(j.dump());
}

int TwistActions(const LevelSolution& s)
{
    int n = 0;
    for (const SolutionAction& a : s.actions)
        n += a.kind == SolutionActionKind::Twist ? 1 : 0;
    return n;
}
}  // namespace

TEST(JungleRulesTest, ATeleportIsAMoveThatCostsNoTwist)
{
    LevelFile level = playfixtures::Parse(portalPair);
    const SolverResult with = Solver::Solve(level);
    ASSERT_TRUE(with.found && with.optimal) << with.Summary();
    EXPECT_EQ(with.solution.twists, 0);
    const SolutionPlay play = Roads::Play(level, with.solution.actions);
    EXPECT_TRUE(play.won) << play.failure;
    EXPECT_EQ(play.usePortals, 2);
    // Without the portals the rows must be twisted together.
    level.devices.clear();
    const SolverResult without = Solver::Solve(level);
    ASSERT_TRUE(without.found && without.optimal) << without.Summary();
    EXPECT_GT(without.solution.twists, 0);
}

TEST(JungleRulesTest, PortalWearAndTheDeathOnArrivalAreState)
{
    struct Case {
        const char* name;
        int travelLimit;
        bool exitBesideB;  // a road beside portal B on its face
        bool solvableWithoutTwists;
    };
    const Case cases[] = {
        {"worn out after one journey, still enough", 1, true, true},
        {"no road beside the exit: the teleport kills", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFile level = playfixtures::Parse(portalPair);
        for (LevelDevice& d : level.devices)
            d.fields["travelLimit"] = c.travelLimit;
        if (!c.exitBesideB) {
            // Move portal B onto a lone tile in the middle of the down face.
            level.tiles.push_back({At("down,1,1"), RoadShape::X, 0, false});
            level.devices[1].fields["tile"] = At("down,1,1");
        }
        const SolverResult solved = Solver::Solve(level);
        ASSERT_TRUE(solved.found) << solved.Summary();
        EXPECT_EQ(solved.solution.twists == 0, c.solvableWithoutTwists) << solved.Summary();
        const SolutionPlay play = Roads::Play(level, solved.solution.actions);
        EXPECT_TRUE(play.won) << play.failure;
    }
    // A portal worn by one journey collapses into a block when left.
    LevelFile level = playfixtures::Parse(portalPair);
    for (LevelDevice& d : level.devices)
        d.fields["travelLimit"] = 1;
    Roads roads(level);
    const CubeGeometry& g = roads.Geometry();
    ASSERT_TRUE(roads.WalkTo(g.SlotOf(At("front,0,1"))));
    EXPECT_TRUE(roads.TwistsBlocked());
    ASSERT_TRUE(roads.WalkTo(g.SlotOf(At("front,2,1"))));  // the teleport
    EXPECT_FALSE(roads.Walkable(g.SlotOf(At("front,0,1"))));
    ASSERT_TRUE(roads.WalkTo(g.SlotOf(At("front,2,2"))));
    EXPECT_FALSE(roads.TwistsBlocked());
    EXPECT_TRUE(roads.Won());
}

TEST(JungleRulesTest, AcidsPriceCountsInThePar)
{
    // A straight row to the ship with acid in the middle: no twist, but the acid's one.
    LevelFile level = RowWith(R"({"type": "acidTile", "tile": "front,1,1"})");
    const SolverResult solved = Solver::Solve(level);
    ASSERT_TRUE(solved.found && solved.optimal) << solved.Summary();
    EXPECT_EQ(solved.solution.twists, 1);
    EXPECT_EQ(TwistActions(solved.solution), 0);
    const SolutionPlay play = Roads::Play(level, solved.solution.actions);
    EXPECT_TRUE(play.won) << play.failure;
    EXPECT_EQ(play.twists, 1);
}

TEST(JungleRulesTest, SandFlipsWithEveryTwistAndIsNeverStoodOnForOne)
{
    // The same row with a raised heap in the middle: one twist anywhere lowers it.
    LevelFile level = RowWith(R"({"type": "sand", "tile": "front,1,1", "startUp": true})");
    SolverResult solved = Solver::Solve(level);
    ASSERT_TRUE(solved.found && solved.optimal) << solved.Summary();
    EXPECT_EQ(solved.solution.twists, 1);
    EXPECT_TRUE(Roads::Play(level, solved.solution.actions).won);
    // Lowered at the start, it is walked over at once.
    level.devices[0].fields["startUp"] = false;
    solved = Solver::Solve(level);
    ASSERT_TRUE(solved.found && solved.optimal) << solved.Summary();
    EXPECT_EQ(solved.solution.twists, 0);
    // The road model flips it at each twist.
    Roads roads(level);
    const int heap = roads.Geometry().SlotOf(At("front,1,1"));
    EXPECT_TRUE(roads.Walkable(heap));
    roads.Apply(*roads.Geometry().TwistFromSwipe(At("up,0,0"), At("up,0,1")));
    EXPECT_FALSE(roads.Walkable(heap));
    roads.Apply(*roads.Geometry().TwistFromSwipe(At("up,0,0"), At("up,0,1")));
    EXPECT_TRUE(roads.Walkable(heap));
}
