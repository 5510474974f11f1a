// The Jungle maker's gate pairs: a draft with a gate joins two pieces of road by it, and is kept
// only when the level cannot be won as fast without the gate.
#include "levels/JungleMaker.h"
#include "levels/LevelValidator.h"
#include "levels/Roads.h"
#include "levels/Solver.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(JungleMakerTest, AGatePairJoinsTheRoadsPiecesAndIsNeededToWinAtPar)
{
    JungleRecipe recipe;
    recipe.id = 304;
    recipe.par = 2;
    recipe.roadLength = 6;
    recipe.gates = 1;
    recipe.strays = 2;
    recipe.attempts = 100;
    const std::optional<JungleDraft> draft = JungleMaker::Make(recipe);
    ASSERT_TRUE(draft.has_value());
    const LevelFile& level = draft->level;
    EXPECT_TRUE(LevelValidator::Validate(level).empty());
    const auto gate =
        std::find_if(level.devices.begin(), level.devices.end(), [](const LevelDevice& d) { return d.type == "portalGate"; });
    ASSERT_NE(gate, level.devices.end());
    ASSERT_NE(gate->Find("to"), nullptr);
    ASSERT_TRUE(level.solution.has_value());
    EXPECT_EQ(level.solution->twists, 2);
    EXPECT_TRUE(Roads::Play(level, level.solution->actions).won);
    // Without the gate the same cube takes more twists, or cannot be won at all.
    LevelFile gateless = level;
    std::erase_if(gateless.devices, [](const LevelDevice& d) { return d.type == "portalGate"; });
    gateless.solution.reset();
    // Only the bound matters: an unbounded search of a cube that may have no win at all would fill
    // the browser build's memory before it ends.
    SolverLimits limits;
    limits.nodes = 200000;
    const SolverResult without = Solver::Solve(gateless, limits);
    EXPECT_TRUE(without.unsolvable || without.lowerBound > 2) << without.Summary();
}
