// The Lava planet's rules in the road model and the solver: the volcano's rhythm and floods, its
// "Lava" death, asteroid tiles closing behind the astronaut, and the random lava group's outcomes
// (the model's list against the game's own draw).
#include "levels/LavaRules.h"
#include "levels/LevelParser.h"
#include "levels/LevelValidator.h"
#include "levels/Roads.h"
#include "levels/Solver.h"
#include "mechanics/lava/RandomLavaTile.h"
#include "platform/core/Random.h"
#include "tests/mechanics/lava/LavaSampleLevels.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Reports problems with a non-fatal EXPECT, since the fatal gtest macros need a void function. A
// text that yields no level therefore marks the test failed and still hands back an empty
// LevelFile, so the caller never dereferences a missing one. An issue alone also fails the test,
// even when a level came out.
LevelFile Parse(const std::string& text)
{
    LevelParse parse = LevelParser::Parse(text);
    std::string all;
    for (const LevelIssue& i : parse.issues)
        all += FormatLevelIssue("fixture", i) + "\n";
    EXPECT_TRUE(parse.level && parse.issues.empty()) << all;
    return parse.level ? *parse.level : LevelFile{};
}

// Dereferences the parse result without a check, so the text must be a well-formed
// "face,row,column" place.
TileRef T(const char* place) { return *LevelParser::ParseTileRef(place); }

// A drafted level whose volcano costs a twist: its par is 4, and 3 without the volcano.
const char* const volcanoLevel = R"({
  "format": 1, "id": 401, "theme": "lava", "size": 3,
  "tiles": [
    {"tile": "up,0,2", "shape": "S", "turn": 1}, {"tile": "down,1,2", "shape": "C", "turn": 1},
    {"tile": "down,2,1", "shape": "X", "turn": 1}, {"tile": "front,1,0", "shape": "T", "turn": 3},
    {"tile": "front,2,0", "shape": "T", "turn": 1}, {"tile": "back,0,0", "shape": "C", "turn": 1},
    {"tile": "back,0,2", "shape": "X", "turn": 2}, {"tile": "back,1,1", "shape": "D"},
    {"tile": "back,1,2", "shape": "D", "turn": 1}, {"tile": "back,2,0", "shape": "D", "turn": 1},
    {"tile": "left,1,0", "shape": "C", "turn": 3}, {"tile": "right,0,2", "shape": "D"},
    {"tile": "right,2,1", "shape": "C", "turn": 1}
  ],
  "astronaut": "right,0,2",
  "ship": {"tile": "back,1,2", "flag": "back,2,2"},
  "stars": [{"tile": "back,0,0"}],
  "devices": [{"type": "volcano", "tile": "down,1,1"}]
})";

// A twist that moves none of the front face's tiles nor the given places.
Twist FarTwist(const CubeGeometry& g, const std::vector<TileRef>& keep)
{
    // The first match in the order of Twists() wins. For the kept places right,1,0 and right,1,1
    // on a 3-cube that leaves the back layer: the middle one carries right,1,1, and layers along
    // the other axes cut through the front face.
    for (const TwistMap& m : g.Twists()) {
        bool touches = false;
        for (int s : m.moved)
            touches = touches || g.Slot(s).ref.face == CubeFace::Front ||
                      std::find(keep.begin(), keep.end(), g.Slot(s).ref) != keep.end();
        if (!touches)
            return m.twist;
    }
    // The failure is non-fatal, so the caller goes on with a default twist in a test already
    // marked failed.
    ADD_FAILURE() << "no far twist";
    return {};
}

TEST(LavaRules, AVolcanoFloodsTheTilesAroundItOnItsFaceOnly)
{
    const CubeGeometry g(3);
    struct Case {
        const char* volcano;
        std::set<std::string> flooded;
    };
    // A flood reaches one tile in every direction, diagonals included, and stops at the face's
    // rim: eight tiles around a centre, three around a corner, five around an edge tile such as
    // up,1,2.
    const Case cases[] = {
        {"front,1,1", {"front,0,0", "front,0,1", "front,0,2", "front,1,0", "front,1,2", "front,2,0", "front,2,1", "front,2,2"}},
        {"front,0,0", {"front,0,1", "front,1,0", "front,1,1"}},
        {"up,1,2", {"up,0,1", "up,0,2", "up,1,1", "up,2,1", "up,2,2"}},
    };
    for (const Case& c : cases) {
        std::set<std::string> got;
        // Collecting the places as text in a set makes the order of FloodedBy irrelevant.
        for (int s : LavaRules::FloodedBy(g, g.SlotOf(T(c.volcano))))
            got.insert(TileRefText(g.Slot(s).ref));
        EXPECT_EQ(got, c.flooded) << c.volcano;
    }
    const CubeGeometry five(5);
    // On a 3-cube a centre's flood covers the whole rest of the face, which would hide a longer
    // reach. Here the face has 24 other tiles and still only 8 flood.
    EXPECT_EQ(LavaRules::FloodedBy(five, five.SlotOf(T("front,2,2"))).size(), 8u);
}

TEST(LavaRules, TheVolcanoEruptsAfterEveryOddTwistAndRecedesAsTheNextStarts)
{
    const LevelFile level = Parse(lavalevels::VolcanoRow());
    Roads roads(level);
    const CubeGeometry& g = roads.Geometry();
    ASSERT_TRUE(roads.WalkTo(g.SlotOf(T("right,1,0"))));  // across the edge: off the volcano's face
    // Both the astronaut's place and the next one stay put, so repeating this twist changes
    // nothing on the row but the volcano's state.
    const Twist far = FarTwist(g, {T("right,1,0"), T("right,1,1")});
    for (int twist = 1; twist <= 4; ++twist) {
        roads.Apply(far);
        SCOPED_TRACE(twist);
        ASSERT_FALSE(roads.Dead()) << roads.TwistDeath();
        // Twists 1 and 3 leave lava standing, 2 and 4 leave the face dry. The road tile front,1,1
        // must be walkable exactly when it is not flooded.
        const bool erupted = twist % 2 == 1;
        EXPECT_EQ(roads.Flooded(g.SlotOf(T("front,1,1"))), erupted);
        EXPECT_EQ(roads.Walkable(g.SlotOf(T("front,1,1"))), !erupted);
        EXPECT_FALSE(roads.Flooded(g.SlotOf(T("right,1,0"))));  // a face level below the volcano
        EXPECT_FALSE(roads.Flooded(g.SlotOf(T("front,1,0"))));  // two tiles away
    }
}

TEST(LavaRules, AnEruptionKillsTheAstronautBesideOrOnTheVolcano)
{
    const LevelFile level = Parse(lavalevels::VolcanoRow());
    const CubeGeometry g(3);
    const auto swipe = g.SwipeFor(FarTwist(g, {T("right,1,0"), T("right,1,1")}));
    // The swipe is written as action text, "twist from->to", so it passes through the same parser
    // as a stored solution.
    const std::string twist = "twist " + TileRefText(swipe.first) + "->" + TileRefText(swipe.second);
    struct Case {
        const char* standOn;
        bool dies;
    };
    // The volcano is on front,1,2. Its own tile and front,1,1 are deadly, front,1,0 is two columns
    // away, and right,1,0 touches it only across the edge, which lava does not cross.
    for (const Case& c : {Case{"front,1,1", true}, Case{"front,1,2", true}, Case{"front,1,0", false}, Case{"right,1,0", false}}) {
        std::vector<SolutionAction> actions;
        if (std::string(c.standOn) != "front,1,0")
            actions.push_back(*LevelParser::ParseAction(std::string("walk ") + c.standOn, nullptr));
        // This is the play's first twist, an odd one, so the volcano erupts right after it.
        actions.push_back(*LevelParser::ParseAction(twist, nullptr));
        const SolutionPlay play = Roads::Play(level, actions);
        // The death's device is compared rather than the win, because a play that merely stops
        // short of the ship is not won either.
        EXPECT_EQ(play.deathDevice == "volcano", c.dies) << c.standOn << ": " << play.failure;
        if (c.dies) {
            EXPECT_NE(play.failure.find("lava reaches the astronaut"), std::string::npos) << play.failure;
        }
    }
}

TEST(LavaRules, TheSolverCountsTheVolcanoAndItsAnswerReplays)
{
    const LevelFile level = Parse(volcanoLevel);
    const SolverResult solved = Solver::Solve(level);
    ASSERT_TRUE(solved.found && solved.optimal) << solved.Summary();
    EXPECT_EQ(solved.solution.twists, 4);
    // The solver's count is checked against the road model too: its actions must win when replayed
    // under the volcano's rules.
    EXPECT_TRUE(Roads::Play(level, solved.solution.actions).won);
    LevelFile calm = level;
    calm.devices.clear();
    const SolverResult without = Solver::Solve(calm);
    ASSERT_TRUE(without.found && without.optimal) << without.Summary();
    EXPECT_EQ(without.solution.twists, 3);
    // The calm answer walks into the lava somewhere.
    EXPECT_FALSE(Roads::Play(level, without.solution.actions).won);
}

TEST(LavaRules, TheSolverRefusesAVolcanoStandingOnARoad)
{
    // The volcano here sits on the row's own road, unlike volcanoLevel's on down,1,1, a tile with
    // no shape listed. The solver must answer with an error, not a par.
    const SolverResult solved = Solver::Solve(Parse(lavalevels::VolcanoRow()));
    EXPECT_NE(solved.error.find("volcanoes on tiles without a road"), std::string::npos) << solved.Summary();
}

TEST(LavaRules, AnAsteroidTileClosesOnceTheAstronautHasLeftIt)
{
    LevelFile level = Parse(lavalevels::VolcanoRow());
    // The volcano goes, so that the asteroid tile alone can close the road.
    level.devices = {};
    LevelDevice asteroid;
    asteroid.type = "asteroidTile";
    asteroid.fields["tile"] = T("front,1,1");
    level.devices.push_back(asteroid);
    Roads roads(level);
    const CubeGeometry& g = roads.Geometry();
    ASSERT_TRUE(roads.WalkTo(g.SlotOf(T("front,1,1"))));
    EXPECT_TRUE(roads.Walkable(g.SlotOf(T("front,1,1"))));  // standing on it: still there
    ASSERT_TRUE(roads.WalkTo(g.SlotOf(T("front,1,2"))));
    EXPECT_FALSE(roads.Walkable(g.SlotOf(T("front,1,1"))));
    // From front,1,2 the row's only way back leads over the closed tile, so the walk must be
    // refused.
    EXPECT_FALSE(roads.WalkTo(g.SlotOf(T("front,1,0"))));
    EXPECT_TRUE(LevelValidator::Validate(level).empty());
}

TEST(LavaRules, TheGroupsOutcomesAreTheGamesDraws)
{
    const auto patterns = LavaRules::GroupPatterns();
    std::set<std::array<bool, 4>> model(patterns.begin(), patterns.end());
    std::set<std::array<bool, 4>> drawn;
    // Fixed seeds keep the 2000 draws repeatable. Comparing whole sets catches both a draw the
    // model does not list and a listed outcome the game never draws.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        for (int k = 0; k < 50; ++k)
            drawn.insert(RandomLavaTile::RandomizeTiles());
    }
    EXPECT_EQ(drawn, model);
    // Starts all false, because the loop below only ever switches entries to true.
    std::array<bool, 4> everRaised{};
    for (const auto& p : model) {
        const int down = static_cast<int>(std::count(p.begin(), p.end(), true));
        EXPECT_TRUE(down == 2 || down == 3);
        if (down == 3) {
            EXPECT_TRUE(p[3]);  // with three lowered, tile 3 is always one of them
        }
        for (size_t i = 0; i < 4; ++i)
            everRaised[i] = everRaised[i] || !p[i];
    }
    // No tile of the group is lowered in every outcome: nothing may rely on one.
    EXPECT_EQ(everRaised, (std::array<bool, 4>{true, true, true, true}));
}

TEST(LavaRules, TheGroupsSurfaceVariantFollowsItsPattern)
{
    struct Case {
        std::array<bool, 4> down;
        int variant;
        float turn;
    };
    // True means lowered. Two neighbours in the ring of four give variant 0, two opposite ones
    // variant 1, three variant 2 and all four variant 3; a single lowered tile has no surface,
    // hence -1. Shifting a pattern one index on turns the surface by -90: tiles 1 and 2 give 0,
    // tiles 2 and 3 give -90.
    const Case cases[] = {
        {{false, false, true, true}, 0, -90.0f}, {{false, true, false, true}, 1, 0.0f},   {{false, true, true, false}, 0, 0.0f},
        {{false, true, true, true}, 2, 0.0f},    {{true, false, false, true}, 0, 180.0f}, {{true, false, true, false}, 1, 90.0f},
        {{true, false, true, true}, 2, -90.0f},  {{true, true, false, false}, 0, 90.0f},  {{true, true, false, true}, 2, 180.0f},
        {{true, true, true, false}, 2, 90.0f},   {{true, true, true, true}, 3, 0.0f},     {{true, false, false, false}, -1, 0.0f},
    };
    for (const Case& c : cases) {
        const auto v = RandomLavaTile::VariantFor(c.down);
        EXPECT_EQ(v.variant, c.variant);
        EXPECT_EQ(v.turn, c.turn);
    }
}

// The shared group level with a one- or two-walk stored solution.
LevelFile GroupLevel(bool walkBesideTheGroup)
{
    LevelFile level = Parse(lavalevels::groupLevel);
    // The solution is optional and groupLevel stores none, so it must be created before its fields
    // are set.
    level.solution = LevelSolution{};
    level.solution->optimal = true;
    const char* target = walkBesideTheGroup ? "front,2,2" : "front,0,2";
    level.solution->actions = {*LevelParser::ParseAction(std::string("walk ") + target, nullptr)};
    if (walkBesideTheGroup)
        level.solution->actions.push_back(*LevelParser::ParseAction("walk up,2,2", nullptr));
    return level;
}

// From front,2,0 the top of the right column is four steps away by the road (2,1, 2,2, 1,2, 0,2)
// and also four over the group (1,0, 0,0, 0,1, 0,2). Stopping at front,2,2 first breaks the tie:
// two steps along the bottom row, then three up to the ship.
TEST(LavaRules, AStoredSolutionMustNotDependOnARandomLavaGroup)
{
    // Along the bottom row and up the right column: no lowered tile gives a road as short.
    EXPECT_TRUE(LavaRules::SolutionDependsOnGroups(GroupLevel(true)).empty());
    // Straight to the right column's top: with the group lowered, the road over its top row is
    // as short, and the game may take it.
    const auto faults = LavaRules::SolutionDependsOnGroups(GroupLevel(false));
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].first, "solution.actions[0]");
    // The model plays the group raised: the group's tiles are never walked.
    Roads roads(GroupLevel(true));
    EXPECT_FALSE(roads.Walkable(roads.Geometry().SlotOf(T("front,1,1"))));
}

TEST(LavaRules, NothingTheLevelNeedsMayStandInARandomLavaGroup)
{
    // Starts from the level whose stored walks do not depend on the group, so the two misplaced
    // things below are the only faults expected.
    LevelFile level = GroupLevel(true);
    level.stars.push_back({T("front,1,1"), StarKind::Low});
    level.astronaut = T("front,0,1");
    std::vector<std::string> messages;
    for (const auto& [path, message] : LavaRules::Faults(level))
        messages.push_back(message);
    // The astronaut's fault comes first although the star was added first; the checks below rely
    // on that order.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("the astronaut starts there"), std::string::npos);
    EXPECT_NE(messages[1].find("a star waits there"), std::string::npos);
}

}  // namespace
