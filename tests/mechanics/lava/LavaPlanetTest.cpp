// The Lava planet as a whole: winning a planet's last level opens the next planet's first (the
// chain is the same for every planet, 320 to 401 among them), and every shipped planet-4 level
// meets its devices on the way to its win, with a 5×5×5 cube among them, and is offered by the
// catalogue with the challenges its proven par sets.
#include "tests/play/PlayFixtures.h"

#include "levels/Roads.h"
#include "mechanics/lava/LavaMechanic.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "play/LevelBuilder.h"
#include "progression/CatalogueLoader.h"
#include "progression/LevelManager.h"

#include <algorithm>
#include <filesystem>

using LavaPlanetTest = playfixtures::LevelTest;

TEST_F(LavaPlanetTest, WinningAPlanetsLastLevelOpensTheNextPlanetsFirst)
{
    // The Moon's last level stands in for each planet's last (it plays the same under any id).
    const Result<LevelFile> moonLast = LevelBuilder::Load(LevelBuilder::LevelPath(120));
    ASSERT_TRUE(moonLast.ok()) << moonLast.error();
    for (int planet = 1; planet <= 4; ++planet) {
        SCOPED_TRACE(planet);
        LevelFile last = moonLast.value();
        last.id = planet * 100 + 20;
        last.planet = planet;
        const int next = (planet + 1) * 100 + 1;
        LevelManager::HighestLevel(last.id);
        ASSERT_TRUE(replay.Open(last).ok());
        const ReplayOutcome won = replay.PlaySolution();
        ASSERT_TRUE(won.won) << won.failure;
        EXPECT_TRUE(LevelManager::IsLevelReleased(next));
        EXPECT_EQ(Controller().nextLevel, next);
        if (!std::filesystem::exists(LevelBuilder::LevelPath(next)))
            continue;  // that planet's levels are still to come
        LevelBuilder::Register();
        SceneManager::LoadScene(std::to_string(next));
        replay.Frame();
        EXPECT_EQ(SceneManager::GetActiveScene().name(), std::to_string(next));
        ASSERT_NE(LevelReplay::Controller(), nullptr) << "level " << next << " did not build";
        if (next == 401) {
            EXPECT_NE(FindObjectOfType<LavaMechanic>(), nullptr);  // the Lava planet opens with a volcano
        }
    }
}

TEST_F(LavaPlanetTest, EveryLavaLevelMeetsItsDevicesOnTheWayToTheWin)
{
    // content/levels/<id>.json beside content/catalogue/missions.json
    const std::filesystem::path content = std::filesystem::path(LevelBuilder::LevelPath(401)).parent_path().parent_path();
    const Result<Missions> catalogue = CatalogueLoader::LoadMissions((content / "catalogue" / "missions.json").string());
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    int fiveCubes = 0, levels = 0, hardest = 0;
    for (int id = 401; id <= 420; ++id) {
        SCOPED_TRACE(id);
        const Result<LevelFile> level = LevelBuilder::Load(LevelBuilder::LevelPath(id));
        ASSERT_TRUE(level.ok()) << level.error();
        levels += 1;
        fiveCubes += level.value().size == 5 ? 1 : 0;
        int devices = 0;
        for (const LevelDevice& d : level.value().devices)
            devices += d.type == "volcano" || d.type == "randomLava" || d.type == "asteroidTile" ? 1 : 0;
        EXPECT_GE(devices, 1);
        EXPECT_EQ(level.value().theme, "lava");
        const SolutionPlay play = Roads::Play(level.value(), level.value().solution->actions);
        EXPECT_TRUE(play.won) << play.failure;
        const int par = level.value().solution->twists;
        EXPECT_GE(par, 4);
        EXPECT_LE(par, 10);
        hardest = std::max(hardest, par);
        // The catalogue offers the file's challenges, in its order, and they follow the par: a
        // twist or two to spare, the exact par where it is asked for.
        const MissionData& mission = catalogue.value().missionBlocks[3].missions[static_cast<size_t>(id - 401)];
        ASSERT_EQ(mission.challenges.size(), level.value().challenges.size());
        for (size_t c = 0; c < mission.challenges.size(); ++c) {
            const LevelChallenge& own = level.value().challenges[c];
            EXPECT_EQ(static_cast<int>(mission.challenges[c].requirementType), ChallengeTypeCode(own.requirementType));
            EXPECT_EQ(mission.challenges[c].value, own.value);
            EXPECT_EQ(mission.challenges[c].expReward, own.expReward);
            if (own.requirementType == "MaxTwists") {
                EXPECT_GE(own.value, par + 1);
                EXPECT_LE(own.value, par + 2);
            }
            if (own.requirementType == "EqualTwists") {
                EXPECT_EQ(own.value, par);
            }
        }
    }
    EXPECT_EQ(catalogue.value().missionBlocks[3].missionName, "Lava");
    EXPECT_EQ(levels, 20);
    EXPECT_GE(hardest, 9);  // the planet climbs to its hardest puzzles
    EXPECT_GE(fiveCubes, 1);
    EXPECT_LE(fiveCubes, 2);
}
