// Every shipped level file: valid, its stored solution wins in the road model, and the solver
// proves that solution's length optimal. Planet 1's twenty levels are all there, with challenges
// that follow from the par.
#include "LevelFixtures.h"
#include "levels/LevelMaker.h"
#include "levels/LevelValidator.h"
#include "levels/Roads.h"
#include "levels/Solver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::vector<std::string> LevelFiles()
{
    std::vector<std::string> files;
    const std::filesystem::path folder = std::filesystem::path(CUBEHOARD_SOURCE_DIR) / "content" / "levels";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ShippedLevels, PlanetsOneAndTwoAreComplete)
{
    const auto files = LevelFiles();
    for (int id : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120,
                   201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220}) {
        const std::string name = "/" + std::to_string(id) + ".json";
        bool found = false;
        for (const auto& f : files)
            found = found || (f.size() >= name.size() && f.compare(f.size() - name.size(), name.size(), name) == 0);
        EXPECT_TRUE(found) << name;
    }
}

TEST(ShippedLevels, ValidSolvedAndOptimal)
{
    for (const auto& file : LevelFiles()) {
        SCOPED_TRACE(file);
        const LevelCheck check = LevelValidator::CheckFile(file);
        for (const auto& issue : check.issues)
            ADD_FAILURE() << FormatLevelIssue(file, issue);
        ASSERT_TRUE(check.level.has_value());
        const LevelFile& level = *check.level;
        ASSERT_TRUE(level.solution.has_value()) << "no stored solution";
        EXPECT_TRUE(level.solution->optimal);
        const SolutionPlay play = Roads::Play(level, level.solution->actions);
        EXPECT_TRUE(play.won) << play.failure;
        // The proof that the par is the optimum runs from an optimised build (`./run test` calls
        // `levels prove` on every level); here only the levels that prove in a moment.
        if (level.solution->twists <= 5) {
            const SolverResult solved = Solver::Solve(level);
            ASSERT_TRUE(solved.found && solved.optimal) << solved.Summary();
            EXPECT_EQ(solved.solution.twists, level.solution->twists) << solved.Summary();
        }
    }
}

TEST(ShippedLevels, ChallengesFollowThePar)
{
    for (const auto& file : LevelFiles()) {
        SCOPED_TRACE(file);
        const LevelCheck check = LevelValidator::CheckFile(file);
        ASSERT_TRUE(check.level && check.level->solution);
        const LevelFile& level = *check.level;
        const int par = level.solution->twists;
        ASSERT_GE(level.challenges.size(), 1u);
        ASSERT_LE(level.challenges.size(), 3u);
        for (const auto& c : level.challenges) {
            if (c.requirementType == "MaxTwists") {
                EXPECT_GE(c.value, par + 1);
                EXPECT_LE(c.value, par + 2);
            } else if (c.requirementType == "EqualTwists") {
                EXPECT_EQ(c.value, par);
            } else if (c.requirementType == "MaxTime") {
                EXPECT_GE(c.value, 30);
                EXPECT_GE(c.value, 15 * par);
            } else if (c.requirementType == "UsePortals") {
                EXPECT_GE(c.value, 2);  // a teleport counts 2; the validator checks the stored solution's
            } else if (c.requirementType == "CrackedIceTiles") {
                EXPECT_GE(c.value, 1);  // that the stored solution cracks as many, the validator checks
            } else {
                EXPECT_EQ(c.requirementType, "Stars");
                EXPECT_FALSE(level.stars.empty());
            }
            EXPECT_GT(c.expReward, 0);
        }
    }
}

// The challenges levels make gives a draft: the hardest level asks for the optimum in place of
// the time, and ice brings its own challenge when the solution cracks some.
TEST(ShippedLevels, DraftChallengesFollowTheDesignRules)
{
    struct Case {
        const char* name;
        int par;
        bool ice;
        int cracked;
        bool hardest;
        std::vector<std::pair<std::string, int>> expected;
    };
    const Case cases[] = {
        {"plain", 4, false, 0, false, {{"MaxTwists", 5}, {"MaxTime", 80}}},
        {"ice", 7, true, 2, false, {{"MaxTwists", 9}, {"MaxTime", 140}, {"CrackedIceTiles", 2}}},
        {"hardest with ice", 8, true, 1, true, {{"MaxTwists", 10}, {"EqualTwists", 8}, {"CrackedIceTiles", 1}}},
        {"hardest without ice", 8, false, 0, true, {{"MaxTwists", 10}, {"EqualTwists", 8}, {"MaxTime", 160}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFile level = *LevelValidator::Check(levelfixtures::validLevel, "102.json").level;
        level.solution->twists = c.par;
        if (c.ice) {
            LevelDevice ice;
            ice.type = "iceTile";
            level.devices.push_back(ice);
        }
        std::vector<std::pair<std::string, int>> got;
        for (const LevelChallenge& challenge : LevelMaker::Challenges(level, c.cracked, c.hardest))
            got.push_back({challenge.requirementType, challenge.value});
        EXPECT_EQ(got, c.expected);
    }
}

}  // namespace
