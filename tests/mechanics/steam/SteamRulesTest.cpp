// The Steam planet's devices in the road model and the solver: chains of cables from the
// generator raise elevators (whose tiles close), floor buttons hold the white walls open, path
// changers swap their blocks; the solver's answers replay in the road model.
#include "levels/SteamRules.h"
#include "levels/CubeGeometry.h"
#include "levels/LevelParser.h"
#include "levels/Roads.h"
#include "levels/Solver.h"
#include "tests/support/SampleLevels.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// The shared straight row along the front face's middle row and on across the edge to the ship on
// the right face, its star moved to the row's end; the cases put their devices on it.
nlohmann::json Row()
{
    nlohmann::json j = nlohmann::json::parse(support::straightRowLevel);
    j["id"] = 501;
    j["theme"] = "steam";
    j["stars"] = nlohmann::json::parse(R"([{"tile": "front,1,2"}])");
    j["challenges"] = nlohmann::json::parse(R"([{"requirementType": "MaxTwists", "value": 2, "expReward": 10}])");
    j.erase("solution");
    return j;
}

LevelFile Level(const nlohmann::json& j)
{
    LevelParse parse = LevelParser::Parse(j.dump());
    std::string all;
    for (const auto& issue : parse.issues)
        all += issue.message + "\n";
    EXPECT_TRUE(parse.level.has_value() && parse.issues.empty()) << all;
    return parse.level.value_or(LevelFile{});
}

int SlotOf(const Roads& roads, const char* place) { return roads.Geometry().SlotOf(*LevelParser::ParseTileRef(place)); }

std::vector<SolutionAction> Actions(std::initializer_list<const char*> texts)
{
    std::vector<SolutionAction> out;
    for (const char* t : texts)
        out.push_back(*LevelParser::ParseAction(t, nullptr));
    return out;
}

}  // namespace

// Chains along the middle row of the front face: a generator on the left, pieces of cable in
// the middle, and whatever ends the chain on the right.
TEST(SteamPower, ChainLengthsAndWhatTheyRaise)
{
    struct Case {
        const char* what;
        std::vector<nlohmann::json> devices;
        int required;
        int links;
        bool raised;
    };
    const nlohmann::json generator = {{"type", "generator"}, {"tile", "front,1,0"}, {"outlets", {"east"}}};
    const nlohmann::json cable = {{"type", "cable"}, {"tile", "front,1,1"}, {"ends", {"west", "east"}}};
    const nlohmann::json elevatorNext = {{"type", "elevator"}, {"tile", "front,1,1"}, {"socket", "west"}};
    const nlohmann::json elevator = {{"type", "elevator"}, {"tile", "front,1,2"}, {"socket", "west"}};
    const nlohmann::json longCable = {{"type", "cable"}, {"tile", "front,1,2"}, {"ends", {"west", "east"}}};
    const nlohmann::json farElevator = {{"type", "elevator"}, {"tile", "right,1,0"}, {"socket", "west"}};
    const nlohmann::json turnedAway = {{"type", "elevator"}, {"tile", "front,1,2"}, {"socket", "north"}};
    const std::vector<Case> cases = {
        {"an outlet touching nothing", {generator}, 2, 0, false},
        {"a cable leading nowhere", {generator, cable}, 2, 1, false},
        {"outlet, cable, socket", {generator, cable, elevator}, 2, 2, true},
        {"a socket right at the outlet, one link short", {generator, elevatorNext}, 2, 1, false},
        {"a socket right at the outlet, enough", {generator, elevatorNext}, 1, 1, true},
        {"two cables across the cube edge to a socket", {generator, cable, longCable, farElevator}, 3, 3, true},
        {"the same chain one link short", {generator, cable, longCable, farElevator}, 4, 3, false},
        {"a socket on the wrong side", {generator, cable, turnedAway}, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j = Row();
        j["stars"] = nlohmann::json::array();
        for (nlohmann::json d : c.devices) {
            if (d["type"] == "generator")
                d["connectionsRequired"] = c.required;
            j["devices"].push_back(d);
        }
        const Roads roads(Level(j));
        EXPECT_EQ(roads.PowerCount(), c.links);
        EXPECT_EQ(roads.Power().up != 0, c.raised);
        // A raised elevator closes its tile's road.
        for (const auto& d : c.devices)
            if (d["type"] == "elevator") {
                EXPECT_EQ(roads.Walkable(SlotOf(roads, d["tile"].get<std::string>().c_str())), !c.raised);
            }
    }
}

TEST(SteamPower, AChainBackToAnOutletLightsButRaisesNothing)
{
    nlohmann::json j = Row();
    j["devices"] = {
        {{"type", "generator"}, {"tile", "front,1,1"}, {"outlets", {"west", "east"}}, {"connectionsRequired", 1}},
        {{"type", "cable"}, {"tile", "front,1,0"}, {"ends", {"east", "north"}}},
        {{"type", "cable"}, {"tile", "front,0,0"}, {"ends", {"south", "east"}}},
        {{"type", "cable"}, {"tile", "front,0,1"}, {"ends", {"west", "south"}}},
    };
    // front,0,1's south end touches the generator's north side, which is no outlet: the chain
    // from the west outlet runs three cables and stops at nothing.
    const Roads open(Level(j));
    EXPECT_EQ(open.PowerCount(), 3);
    j["devices"][0]["outlets"] = {"west", "north"};
    const Roads loop(Level(j));
    EXPECT_EQ(loop.PowerCount(), 4);  // three cables and back into the north outlet
    EXPECT_EQ(loop.Power().up, 0);
}

// A twist that carries the cable away lowers the elevator and opens its tile again; twisting it
// back raises it. The outlet remembers the elevator it raised.
TEST(SteamPower, TwistsBreakAndMakeTheChain)
{
    nlohmann::json j = Row();
    j["devices"] = {
        {{"type", "generator"}, {"tile", "front,1,0"}, {"outlets", {"east"}}},
        {{"type", "cable"}, {"tile", "front,1,1"}, {"ends", {"west", "east"}}},
        {{"type", "elevator"}, {"tile", "front,1,2"}, {"socket", "west"}},
    };
    Roads roads(Level(j));
    const int elevator = SlotOf(roads, "front,1,2");
    ASSERT_FALSE(roads.Walkable(elevator));
    EXPECT_EQ(roads.Power().outletElevator[0], 0);
    const Twist middle{0, 0, 1};
    roads.Apply(middle);
    EXPECT_EQ(roads.PowerCount(), 0);
    EXPECT_TRUE(roads.Walkable(elevator));
    EXPECT_EQ(roads.Power().outletElevator[0], -1);
    roads.Apply(middle.Inverse());
    EXPECT_FALSE(roads.Walkable(elevator));
}

// A scrambled level written back as a file (how the level maker keeps its drafts) plays as the
// scramble did: the sides a cable, an outlet and a socket name turn with their tiles, so after
// any one twist a fresh read of the snapshot finds the network the twisted model has. The face
// turns of the front face are the ones that catch sides left behind.
TEST(SteamPower, ASnapshotOfATwistedCubeKeepsItsNetwork)
{
    nlohmann::json j = Row();
    j["devices"] = {
        {{"type", "generator"}, {"tile", "front,1,0"}, {"outlets", {"east"}}},
        {{"type", "cable"}, {"tile", "front,1,1"}, {"ends", {"west", "east"}}},
        {{"type", "elevator"}, {"tile", "front,1,2"}, {"socket", "west"}},
    };
    const LevelFile level = Level(j);
    const Roads start(level);
    ASSERT_EQ(start.PowerCount(), 2);
    int kept = 0;
    for (size_t k = 0; k < start.Geometry().Twists().size(); ++k) {
        SCOPED_TRACE(k);
        Roads twisted(level);
        twisted.Apply(start.Geometry().Twists()[k].twist);
        const Roads reread(twisted.Snapshot(level));
        EXPECT_EQ(reread.PowerCount(), twisted.PowerCount());
        EXPECT_EQ(reread.Power().up, twisted.Power().up);
        for (int slot = 0; slot < twisted.SlotCount(); ++slot)
            EXPECT_EQ(reread.Walkable(slot), twisted.Walkable(slot)) << TileRefText(twisted.Geometry().Slot(slot).ref);
        kept += twisted.PowerCount() == 2 ? 1 : 0;
    }
    EXPECT_GT(kept, 0) << "no twist kept the chain whole, so none tested that its sides turned with it";
}

// The row with a white wall in the middle and a button at the start: standing on the button the
// wall is open and a walk planned through it goes on even though the wall closes behind.
TEST(SteamButtons, TheWallIsOpenOnlyWhileTheButtonIsPressed)
{
    nlohmann::json j = Row();
    j["tiles"].push_back({{"tile", "front,0,0"}, {"shape", "C"}, {"turn", 1}});
    j["tiles"][0] = {{"tile", "front,1,0"}, {"shape", "T"}, {"turn", 2}};
    j["astronaut"] = "front,0,0";
    j["devices"] = {{{"type", "floorButton"}, {"tile", "front,1,0"}}, {{"type", "whiteWall"}, {"tile", "front,1,1"}}};
    const LevelFile level = Level(j);
    Roads roads(level);
    const int wall = SlotOf(roads, "front,1,1");
    EXPECT_FALSE(roads.Walkable(wall));
    ASSERT_TRUE(roads.WalkTo(SlotOf(roads, "front,1,0")));
    EXPECT_TRUE(roads.Walkable(wall));
    EXPECT_TRUE(roads.Holds(roads.AstronautSlot()));
    ASSERT_TRUE(roads.WalkTo(SlotOf(roads, "front,1,2")));
    EXPECT_FALSE(roads.Walkable(wall));
    EXPECT_EQ(roads.StarsLeft(), 0);

    // Walking on in shorter steps ends on the wall as it closes: stuck there.
    EXPECT_FALSE(Roads::Play(level, Actions({"walk front,1,0", "walk front,1,1", "walk front,1,2", "walk right,1,1"})).won);
    EXPECT_TRUE(Roads::Play(level, Actions({"walk front,1,0", "walk front,1,2", "walk right,1,1"})).won);

    const SolverResult solved = Solver::Solve(level);
    ASSERT_TRUE(solved.found && solved.optimal) << solved.Summary();
    EXPECT_EQ(solved.solution.twists, 0);
    EXPECT_TRUE(Roads::Play(level, solved.solution.actions).won);
}

// A gate in the middle of the row: its entry block (on the right face) opens only while the
// astronaut stands in the gate, so the way on is one walk from the gate.
TEST(SteamGates, TheEntryBlockOpensWhileTheAstronautIsInTheGate)
{
    nlohmann::json j = Row();
    j["stars"] = {{{"tile", "front,1,1"}}};
    j["devices"] = {{{"type", "pathChanger"}, {"tile", "front,1,1"}, {"entryBlock", "right,1,0"}, {"exitBlock", "front,1,0"}}};
    const LevelFile level = Level(j);
    Roads roads(level);
    const int entry = SlotOf(roads, "right,1,0");
    const int exit = SlotOf(roads, "front,1,0");
    EXPECT_FALSE(roads.Walkable(entry));
    EXPECT_TRUE(roads.Walkable(exit));
    ASSERT_TRUE(roads.WalkTo(SlotOf(roads, "front,1,1")));
    EXPECT_TRUE(roads.Walkable(entry));
    EXPECT_FALSE(roads.Walkable(exit));

    EXPECT_TRUE(Roads::Play(level, Actions({"walk front,1,1", "walk right,1,1"})).won);
    // Stopping on the way closes the entry block again.
    EXPECT_FALSE(Roads::Play(level, Actions({"walk front,1,1", "walk front,1,2", "walk right,1,1"})).won);

    const SolverResult solved = Solver::Solve(level);
    ASSERT_TRUE(solved.found && solved.optimal) << solved.Summary();
    EXPECT_EQ(solved.solution.twists, 0);
    EXPECT_TRUE(Roads::Play(level, solved.solution.actions).won);
}

// An elevator raised by the chain closes the road to the ship; the solver twists the cable away
// and its answer replays.
TEST(SteamSolver, BreaksTheChainThatClosesTheWay)
{
    nlohmann::json j = Row();
    j["devices"] = {
        {{"type", "generator"}, {"tile", "front,0,1"}, {"outlets", {"east"}}},
        {{"type", "cable"}, {"tile", "front,0,2"}, {"ends", {"west", "south"}}},
        {{"type", "elevator"}, {"tile", "front,1,2"}, {"socket", "north"}},
    };
    const LevelFile level = Level(j);
    ASSERT_FALSE(Roads(level).Walkable(SlotOf(Roads(level), "front,1,2")));
    const SolverResult solved = Solver::Solve(level);
    ASSERT_TRUE(solved.found && solved.optimal) << solved.Summary();
    EXPECT_EQ(solved.solution.twists, 1);
    EXPECT_TRUE(Roads::Play(level, solved.solution.actions).won);
}

TEST(SteamSolver, RefusesLayoutsItCannotModel)
{
    nlohmann::json j = Row();
    j["devices"] = {
        {{"type", "generator"}, {"tile", "front,1,0"}, {"outlets", {"east"}}},
        {{"type", "generator"}, {"tile", "front,0,0"}, {"outlets", {"east"}}},
    };
    EXPECT_NE(Solver::Solve(Level(j)).error.find("one generator"), std::string::npos);
    j["devices"] = {{{"type", "whiteWall"}, {"tile", "front,0,1"}}};
    EXPECT_NE(Solver::Solve(Level(j)).error.find("needs an open road"), std::string::npos);
}
