// The solver on small hand-made puzzles whose optimum is known, cross-checked against a plain
// breadth-first search over the road model (no hashing, no canonical forms), plus the unsolvable
// case and the early stop with a proven lower bound.
#include "levels/Solver.h"
#include "LevelFixtures.h"
#include "levels/LevelParser.h"
#include "levels/LevelValidator.h"
#include "levels/Roads.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

TileRef T(const char* text) { return LevelParser::ParseTileRef(text).value_or(TileRef{}); }

// Collects every star the astronaut can reach (walking to each), then wins if it can.
bool CollectAndTryWin(Roads& r)
{
    bool more = true;
    while (more) {
        more = false;
        for (int s : r.Reachable(r.AstronautSlot()))
            if (r.StarAt(s) && r.WalkTo(s))
                more = true;
    }
    if (r.ShipReady() && r.ShipSlot() >= 0)
        r.WalkTo(r.ShipSlot());
    return r.Won();
}

// The fewest twists by brute force, up to maxDepth; -1 if none.
int ReferenceOptimum(const LevelFile& level, int maxDepth)
{
    Roads start(level);
    if (CollectAndTryWin(start))
        return 0;
    std::vector<Roads> layer{start};
    std::set<std::string> seen{start.Describe()};
    for (int depth = 1; depth <= maxDepth; ++depth) {
        std::vector<Roads> next;
        for (const Roads& r : layer)
            for (int stand : r.Reachable(r.AstronautSlot())) {
                Roads standing = r;
                standing.WalkTo(stand);
                for (const TwistMap& m : r.Geometry().Twists()) {
                    Roads after = standing;
                    after.Apply(m.twist);
                    if (CollectAndTryWin(after))
                        return depth;
                    if (seen.insert(after.Describe()).second)
                        next.push_back(after);
                }
            }
        layer.swap(next);
    }
    return -1;
}

LevelFile Fixture() { return *LevelValidator::Check(levelfixtures::validLevel, "102.json").level; }

struct Puzzle {
    const char* name;
    LevelFile level;
    int optimum;
};

std::vector<Puzzle> Puzzles()
{
    std::vector<Puzzle> out;
    // 0: the road already leads to the ship and its star.
    LevelFile zero = Fixture();
    zero.tiles[1].at = T("front,1,1");
    out.push_back({"ZeroTwists", zero, 0});
    // 1: the missing straight waits on the up face, one column twist away.
    out.push_back({"OneTwist", Fixture(), 1});
    // 2: the missing straight is on the back face: a half turn of the middle column.
    LevelFile two = Fixture();
    two.tiles[1].at = T("back,1,1");
    out.push_back({"TwoTwists", two, 2});
    // 3: the finished road of 0, scrambled by three twists of the right, top and back layers
    // (a puzzle made from its answer, as the shipped levels are).
    Roads scrambled(zero);
    for (const Twist& t : {Twist{0, 1, 1}, Twist{1, 1, -1}, Twist{2, 1, 1}})
        scrambled.Apply(t);
    LevelFile three = scrambled.Snapshot(zero);
    three.ship.flag = T("right,0,1");  // the old flag tile went round with the right face
    EXPECT_EQ(TileRefText(three.ship.at), "right,1,1");
    EXPECT_EQ(TileRefText(three.stars.at(0).at), "left,1,0");
    out.push_back({"ThreeTwists", three, 3});
    return out;
}

TEST(Solver, KnownOptimaMatchBruteForce)
{
    for (const Puzzle& p : Puzzles()) {
        SCOPED_TRACE(p.name);
        const SolverResult r = Solver::Solve(p.level);
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_TRUE(r.found) << r.Summary();
        EXPECT_TRUE(r.optimal);
        EXPECT_EQ(r.solution.twists, p.optimum) << r.Summary();
        EXPECT_EQ(r.lowerBound, p.optimum);
        EXPECT_EQ(ReferenceOptimum(p.level, p.optimum), p.optimum);
        // The actions win when played in the road model, with exactly that many twists.
        const SolutionPlay play = Roads::Play(p.level, r.solution.actions);
        EXPECT_TRUE(play.won) << play.failure;
        EXPECT_EQ(play.twists, p.optimum);
    }
}

// Solved layouts with stray roads and two stars, scrambled by up to three random twists: the
// solver's optimum (found with its lower bounds cutting the deep layers) is the brute force's.
TEST(Solver, ScrambledPuzzlesMatchBruteForce)
{
    std::mt19937 rng(2718);
    const RoadShape shapes[] = {RoadShape::S, RoadShape::C, RoadShape::T, RoadShape::X, RoadShape::D};
    const CubeGeometry g(3);
    int nonTrivial = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        LevelFile solved = Puzzles()[0].level;
        solved.stars.push_back({T("right,1,0")});  // on the road: the layout wins as it stands
        for (int k = 0; k < 6; ++k) {
            const TileRef at = g.Slot(static_cast<int>(rng() % static_cast<unsigned>(g.SlotCount()))).ref;
            if (solved.FindTile(at) == nullptr)
                solved.tiles.push_back({at, shapes[rng() % 5], static_cast<int>(rng() % 4), false});
        }
        Roads scrambled(solved);
        const int twists = 1 + round % 3;  // the optimum is at most this: the twists undone
        for (int k = 0; k < twists; ++k)
            scrambled.Apply(g.Twists()[rng() % g.Twists().size()].twist);
        const LevelFile level = scrambled.Snapshot(solved);
        const SolverResult r = Solver::Solve(level);
        ASSERT_TRUE(r.found && r.optimal) << r.Summary();
        EXPECT_EQ(r.solution.twists, ReferenceOptimum(level, twists)) << r.Summary();
        EXPECT_TRUE(Roads::Play(level, r.solution.actions).won);
        nonTrivial += r.solution.twists >= 2 ? 1 : 0;
    }
    EXPECT_GE(nonTrivial, 5);  // the deep layers, where the bounds cut, were searched
}

LevelFile Shipped(int id)
{
    const std::string path = std::string(CUBEHOARD_SOURCE_DIR) + "/content/levels/" + std::to_string(id) + ".json";
    return LevelValidator::CheckFile(path).level.value_or(LevelFile{});
}

// The shipped level as it stands when its stored solution has `twistsLeft` twists still to go:
// a short puzzle with every device of the level on it, where the bounds cut near the answer.
LevelFile Remainder(const LevelFile& level, int twistsLeft)
{
    Roads roads(level);
    const CubeGeometry& g = roads.Geometry();
    int twistsToPlay = level.solution->twists - twistsLeft;
    for (const SolutionAction& a : level.solution->actions) {
        if (a.kind == SolutionActionKind::Twist) {
            if (twistsToPlay-- == 0)
                break;
            roads.Apply(*g.TwistFromSwipe(a.tile, a.to));
        } else if (a.kind == SolutionActionKind::Walk) {
            for (int again = 0; again < 6 && roads.Walk(g.SlotOf(a.tile)).stoppedAtStar; ++again) {
            }
        }
    }
    return roads.Snapshot(level);
}

// Short puzzles with the devices of every planet: ice and avalanches; portals, acid, sand and
// fly traps; volcanoes, asteroid tiles and random lava; buttons, white walls, lasers, path
// changers, elevators and the power network, on 3×3×3 and 5×5×5 cubes.
struct DeviceRow {
    int level;
    int twistsLeft;
};
const DeviceRow deviceRows[] = {{120, 3}, {201, 2}, {206, 3}, {213, 2}, {220, 3}, {301, 2}, {305, 3}, {307, 2},
                                {309, 3}, {317, 3}, {320, 3}, {401, 3}, {404, 2}, {407, 3}, {411, 2}, {420, 3},
                                {501, 3}, {502, 2}, {503, 2}, {505, 3}, {508, 3}, {511, 3}};

// The lower bounds never claim more than plain search shows: on every state one twist from the
// start of those puzzles, a state that wins within one or two twists is never cut by them.
TEST(Solver, LowerBoundsHoldWithEveryPlanetsDevices)
{
    for (const DeviceRow& row : deviceRows) {
        SCOPED_TRACE(row.level);
        const LevelFile shipped = Shipped(row.level);
        ASSERT_TRUE(shipped.solution.has_value());
        EXPECT_EQ(Solver::AuditBounds(Remainder(shipped, row.twistsLeft), 1), "");
    }
}

// The whole search, bounds on, finds the optimum the plain breadth-first search finds on those
// puzzles, and the bounds were at work (not switched off by the devices).
TEST(Solver, LowerBoundsNeverChangeTheOptimum)
{
    SolverLimits plain;
    plain.lowerBounds = false;
    int cut = 0;
    for (const DeviceRow& row : deviceRows) {
        SCOPED_TRACE(row.level);
        const LevelFile level = Remainder(Shipped(row.level), row.twistsLeft);
        const SolverResult bounded = Solver::Solve(level);
        const SolverResult reference = Solver::Solve(level, plain);
        ASSERT_TRUE(reference.error.empty() && reference.found && reference.optimal) << reference.Summary();
        ASSERT_TRUE(bounded.found && bounded.optimal) << bounded.Summary();
        EXPECT_EQ(bounded.solution.twists, reference.solution.twists) << bounded.Summary() << " / " << reference.Summary();
        EXPECT_LE(reference.solution.twists, row.twistsLeft);
        EXPECT_TRUE(Roads::Play(level, bounded.solution.actions).won);
        cut += bounded.checked < reference.checked ? 1 : 0;
    }
    EXPECT_GE(cut, 12);
}

// The whole cube turned about an axis: every layer of it twisted the same way.
LevelFile TurnedWhole(const LevelFile& level, int axis)
{
    Roads roads(level);
    for (const TwistMap& m : roads.Geometry().Twists())
        if (m.twist.axis == axis && m.twist.dir > 0)
            roads.Apply(m.twist);
    LevelFile turned = roads.Snapshot(level);
    // Turning the whole planet is no twist: the sand heaps that the layers' twists flipped stand
    // as they stood. (The snapshot turns the sides a device names with its tile.)
    for (size_t k = 0; k < turned.devices.size(); ++k)
        if (const DeviceValue* up = level.devices[k].Find("startUp"))
            turned.devices[k].fields["startUp"] = *up;
    return turned;
}

// A state and its turns of the whole cube count as one in the search. That holds only if the
// game's rules never read where on the cube a tile is: each puzzle turned whole about each axis
// has the optimum of the puzzle itself, and the search with the turns folded finds the optimum of
// the search without, keeping fewer states where turned copies meet.
TEST(Solver, TurnsOfTheWholeCubeNeverChangeTheOptimum)
{
    SolverLimits apart;
    apart.wholeCubeTurns = false;
    std::vector<std::pair<std::string, LevelFile>> levels;
    for (const Puzzle& p : Puzzles())
        levels.push_back({p.name, p.level});
    for (const DeviceRow& row : deviceRows)
        levels.push_back({std::to_string(row.level), Remainder(Shipped(row.level), row.twistsLeft)});
    // Deeper, where a middle layer's twist and the outer two's the other way meet as turns.
    levels.push_back({"120 from 5", Remainder(Shipped(120), 5)});
    int fewer = 0;
    for (const auto& [name, level] : levels) {
        SCOPED_TRACE(name);
        const SolverResult folded = Solver::Solve(level);
        const SolverResult reference = Solver::Solve(level, apart);
        ASSERT_TRUE(folded.found && folded.optimal) << folded.Summary();
        ASSERT_TRUE(reference.found && reference.optimal) << reference.Summary();
        EXPECT_EQ(folded.solution.twists, reference.solution.twists);
        EXPECT_LE(folded.states, reference.states);
        fewer += folded.states < reference.states ? 1 : 0;
        for (int axis = 0; axis < 3; ++axis) {
            const LevelFile turned = TurnedWhole(level, axis);
            const SolverResult r = Solver::Solve(turned, apart);
            ASSERT_TRUE(r.found && r.optimal) << axis << ": " << r.Summary();
            EXPECT_EQ(r.solution.twists, reference.solution.twists) << "turned about axis " << axis;
            EXPECT_TRUE(Roads::Play(turned, r.solution.actions).won);
        }
    }
    EXPECT_GE(fewer, 2);  // the short puzzles seldom meet a turned copy within their few twists; 120 does
}

// The search's own turn of a state (its roads, devices, the generator's outlets and the
// astronaut's region carried whole) is the state as far as every rule it reads can tell, on each
// puzzle with every planet's devices.
TEST(Solver, AWholeTurnLeadsWhereTheStateLeads)
{
    for (const DeviceRow& row : deviceRows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(Solver::AuditWholeTurns(Remainder(Shipped(row.level), row.twistsLeft), 1), "");
    }
}

// Threads only share out the bound tests of a layer: the answer, and every count of the search,
// are those of one thread, on a puzzle whose last layers are cut and on a Steam one.
TEST(Solver, ThreadsChangeNothingButTheTime)
{
    for (const LevelFile& level : {Remainder(Shipped(120), 5), Remainder(Shipped(511), 3)}) {
        SolverLimits many;
        many.threads = 3;
        const SolverResult one = Solver::Solve(level);
        const SolverResult three = Solver::Solve(level, many);
        ASSERT_TRUE(one.found && one.optimal) << one.Summary();
        EXPECT_TRUE(three.found && three.optimal) << three.Summary();
        EXPECT_EQ(three.solution.twists, one.solution.twists);
        EXPECT_EQ(three.states, one.states);
        EXPECT_EQ(three.checked, one.checked);
        ASSERT_EQ(three.solution.actions.size(), one.solution.actions.size());
        for (size_t k = 0; k < one.solution.actions.size(); ++k)
            EXPECT_EQ(LevelParser::ActionText(three.solution.actions[k]), LevelParser::ActionText(one.solution.actions[k]));
    }
}

TEST(Solver, TilesOnOneCubeletNeverMeet)
{
    // The astronaut's dead end and the ship's share a corner cubelet but look away from the edge
    // between them; with no other road they ride every twist together and never join.
    LevelFile level;
    level.id = 101;
    level.planet = 1;
    level.tiles = {{T("front,0,0"), RoadShape::D, 2, false}, {T("up,2,0"), RoadShape::D, 0, false}};
    level.astronaut = T("front,0,0");
    level.ship = {T("up,2,0"), T("up,2,1")};
    ASSERT_TRUE(LevelValidator::Validate(level).empty());
    const SolverResult r = Solver::Solve(level);
    EXPECT_TRUE(r.unsolvable) << r.Summary();
    EXPECT_FALSE(r.found);
    EXPECT_NE(r.Summary().find("unsolvable"), std::string::npos);
}

// Corner tiles only ever meet edge tiles, and no edge tile has a road: the astronaut's, the
// ship's and the star's dead ends never join. The bounds cut the star's states in the first
// rounds of the deepening, which therefore claim nothing; a later round that cuts nothing ends
// the search as unsolvable, with or without the turns folded.
TEST(Solver, CornerTilesThatNeverMeetEndUnsolvableThoughTheBoundsCut)
{
    LevelFile level;
    level.id = 101;
    level.planet = 1;
    level.tiles = {
        {T("front,0,0"), RoadShape::D, 2, false}, {T("up,2,0"), RoadShape::D, 0, false}, {T("back,2,2"), RoadShape::D, 0, false}};
    level.astronaut = T("front,0,0");
    level.ship = {T("up,2,0"), T("up,2,1")};
    level.stars = {{T("back,2,2"), StarKind::Low}};
    ASSERT_TRUE(LevelValidator::Validate(level).empty());
    SolverLimits apart;
    apart.wholeCubeTurns = false;
    for (const SolverLimits& limits : {SolverLimits{}, apart}) {
        const SolverResult r = Solver::Solve(level, limits);
        EXPECT_TRUE(r.unsolvable) << r.Summary();
        EXPECT_FALSE(r.found);
        EXPECT_EQ(r.lowerBound, 0);
    }
}

TEST(Solver, EarlyStopReportsTheProvenBoundAndTheBestFound)
{
    const Puzzle three = Puzzles()[3];
    SolverLimits tight;
    tight.nodes = 0;  // stops at once: the lower bounds leave so few states that any more may finish
    const SolverResult r = Solver::Solve(three.level, tight);
    EXPECT_FALSE(r.stopReason.empty());
    EXPECT_GE(r.lowerBound, 1);
    EXPECT_LE(r.lowerBound, three.optimum);
    if (r.found) {
        EXPECT_GE(r.solution.twists, three.optimum);
        EXPECT_TRUE(Roads::Play(three.level, r.solution.actions).won);
        EXPECT_EQ(r.optimal, r.solution.twists == r.lowerBound);
    }
    EXPECT_NE(r.Summary().find("lower bound"), std::string::npos) << r.Summary();
}

TEST(Solver, RefusesDevicesItDoesNotModel)
{
    LevelFile level = Fixture();
    LevelDevice volcano;
    volcano.type = "volcano";
    volcano.fields["tile"] = T("front,1,2");
    level.devices.push_back(volcano);
    EXPECT_NE(Solver::Solve(level).error.find("volcano"), std::string::npos);
    // Decorations leave the roads alone.
    level.devices[0].type = "props";
    EXPECT_TRUE(Solver::Solve(level).error.empty());
}

}  // namespace
