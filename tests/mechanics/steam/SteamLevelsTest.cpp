// Planet 5 as the player meets it: winning planet 4's last level opens 501, whose scene builds
// with its devices; every Steam level's stored solution wins in the game, those with lasers under
// several random seeds (the beams blink at random).
#include "tests/play/PlayFixtures.h"

#include "levels/Roads.h"
#include "mechanics/steam/LaserMovement.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "play/LevelBuilder.h"
#include "progression/LevelManager.h"

#include <filesystem>

using SteamLevelsTest = playfixtures::LevelTest;

namespace {
// Gathers, in ascending order, the ids from 501 to 520 that have a level file on disk. A gap in
// the range is skipped instead of failing, so the caller has to rule out an empty list itself.
std::vector<int> SteamLevels()
{
    std::vector<int> ids;
    for (int id = 501; id <= 520; ++id)
        if (std::filesystem::exists(LevelBuilder::LevelPath(id)))
            ids.push_back(id);
    return ids;
}

// Stops at the first device of type "laser"; a level without devices gives false.
bool HasLaser(const LevelFile& level)
{
    for (const LevelDevice& d : level.devices)
        if (d.type == "laser")
            return true;
    return false;
}
}  // namespace

TEST_F(SteamLevelsTest, WinningPlanetFoursLastLevelOpensTheSteamPlanetsFirst)
{
    LevelManager::HighestLevel(420);
    EXPECT_EQ(LevelManager::GetNextLevelID(420, true), 501);
    EXPECT_TRUE(LevelManager::IsLevelReleased(501));
    ASSERT_TRUE(std::filesystem::exists(LevelBuilder::LevelPath(501)));
    LevelBuilder::Register();
    SceneManager::LoadScene("501");
    replay.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "501");
    ASSERT_NE(LevelReplay::Controller(), nullptr) << "the level was not built";
}

TEST_F(SteamLevelsTest, EverySteamLevelIsWonByItsStoredSolutionLaserLevelsUnderSeveralSeeds)
{
    const std::vector<int> ids = SteamLevels();
    // With no ids the loop below would pass without having played anything.
    ASSERT_FALSE(ids.empty());
    for (int id : ids) {
        SCOPED_TRACE(id);
        const Result<LevelFile> level = LevelBuilder::Load(LevelBuilder::LevelPath(id));
        // Asserted, because the lines below read the level's value; the first file that fails to
        // load ends the whole test.
        ASSERT_TRUE(level.ok()) << level.error();
        EXPECT_TRUE(Roads::Play(level.value(), level.value().solution->actions).won);
        // A level with a laser is opened and played three times, with seeds 1, 2 and 3; another
        // level once, with seed 1.
        const std::vector<uint32_t> seeds = HasLaser(level.value()) ? std::vector<uint32_t>{1, 2, 3} : std::vector<uint32_t>{1};
        for (uint32_t seed : seeds) {
            SCOPED_TRACE(seed);
            replay.seed = seed;
            ASSERT_TRUE(replay.Open(LevelBuilder::LevelPath(id)).ok());
            // Shows that the laser named in the file became an object in the scene; without it a
            // win would say nothing about the beams.
            if (HasLaser(level.value())) {
                EXPECT_NE(FindObjectOfType<LaserMovement>(), nullptr);
            }
            const ReplayOutcome outcome = replay.PlaySolution();
            EXPECT_TRUE(outcome.won) << outcome.failure;
        }
    }
}
