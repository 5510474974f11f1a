// Every shipped level with a device that draws at random (a random lava group, ...) is won by its
// stored solution under several seeds of the game's random source, not only the one CI's plain
// replay happens to use; and with its lava groups held in each outcome they can take.
#include "tests/play/PlayFixtures.h"

#include "levels/DeviceSchema.h"
#include "levels/LavaRules.h"
#include "mechanics/lava/RandomLavaTile.h"
#include "platform/core/Scene.h"
#include "play/LevelBuilder.h"

#include <algorithm>
#include <array>
#include <filesystem>

using playfixtures::LevelTest;

namespace {

std::vector<std::string> RandomLevels()
{
    std::vector<std::string> files;
    const std::filesystem::path dir = LevelBuilder::ContentDir() + "/levels";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".json")
            continue;
        const Result<LevelFile> level = LevelBuilder::Load(entry.path().string());
        bool random = false;
        for (const LevelDevice& d : level ? level.value().devices : std::vector<LevelDevice>{})
            if (const DeviceTypeSpec* spec = DeviceSchema::Find(d.type))
                random = random || spec->random;
        if (random)
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class RandomLevelReplay : public LevelTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RandomLevelReplay, StoredSolutionWinsUnderEverySeed)
{
    for (uint32_t seed : {11u, 23u, 37u, 41u}) {
        replay.seed = seed;
        const Result<void> opened = replay.Open(GetParam());
        ASSERT_TRUE(opened.ok()) << opened.error();
        const ReplayOutcome outcome = replay.PlaySolution();
        EXPECT_TRUE(outcome.won) << "seed " << seed << ": " << outcome.failure;
    }
}

// Seeds sample the draws; this holds every group of the level in one outcome for the whole play,
// each of the game's draws in turn and then all four tiles lowered, which the game never draws
// but which opens the most roads. The stored solution must win in each: the level does not
// depend on its groups (the validator's reading of the roads, played in the game).
TEST_P(RandomLevelReplay, StoredSolutionWinsWithItsGroupsHeldInEveryOutcome)
{
    std::vector<std::array<bool, 4>> outcomes = LavaRules::GroupPatterns();
    outcomes.push_back({true, true, true, true});
    for (const auto& held : outcomes) {
        SCOPED_TRACE(testing::PrintToString(held));
        int groups = 0;
        // A twist's start draws anew; the pattern is put back before the next frame's walking.
        replay.onFrame = [&held, &groups] {
            const auto found = FindObjectsOfType<RandomLavaTile>();
            groups = std::max(groups, static_cast<int>(found.size()));
            for (RandomLavaTile* group : found)
                if (group->tileDown != held)
                    group->ShowPattern(held);
        };
        const Result<void> opened = replay.Open(GetParam());
        ASSERT_TRUE(opened.ok()) << opened.error();
        const ReplayOutcome outcome = replay.PlaySolution();
        EXPECT_TRUE(outcome.won) << outcome.failure;
        EXPECT_GT(groups, 0);
    }
    replay.onFrame = nullptr;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ContentLevels, RandomLevelReplay, ::testing::ValuesIn(RandomLevels()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return std::filesystem::path(param.param).stem().string();
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RandomLevelReplay);
