// Planet 3 end to end: winning the Ice planet's last level opens the Jungle's first, whose scene
// builds with its portals; every Jungle level's stored solution wins in the game without a fly
// trap's bite, meets the devices it was made for (it teleports, pays for acid, takes the gates),
// and the catalogue offers the level file's challenges.
#include "tests/play/PlayFixtures.h"

#include "levels/Roads.h"
#include "mechanics/jungle/FlyTrapEffect.h"
#include "mechanics/jungle/Portal.h"
#include "mechanics/jungle/PortalEffect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "play/LevelBuilder.h"
#include "progression/CatalogueLoader.h"
#include "progression/LevelManager.h"

#include <filesystem>

using JungleLevelsTest = playfixtures::LevelTest;

namespace {
constexpr int firstJungle = 301, lastJungle = 320;

int Count(const LevelFile& level, const char* type)
{
    int n = 0;
    for (const LevelDevice& d : level.devices)
        n += d.type == type ? 1 : 0;
    return n;
}
}  // namespace

TEST_F(JungleLevelsTest, AllTwentyAreThere)
{
    for (int id = firstJungle; id <= lastJungle; ++id)
        EXPECT_TRUE(std::filesystem::exists(LevelBuilder::LevelPath(id))) << id;
}

TEST_F(JungleLevelsTest, WinningTheIcePlanetsLastLevelOpensTheJunglesFirst)
{
    LevelManager::HighestLevel(220);
    ASSERT_TRUE(replay.Open(LevelBuilder::LevelPath(220)).ok());
    const ReplayOutcome won = replay.PlaySolution();
    ASSERT_TRUE(won.won) << won.failure;
    EXPECT_TRUE(LevelManager::IsLevelReleased(301));
    EXPECT_EQ(Controller().nextLevel, 301);
    LevelBuilder::Register();
    SceneManager::LoadScene("301");
    replay.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "301");
    ASSERT_NE(LevelReplay::Controller(), nullptr);
    EXPECT_GE(Portal::PortalsOnScene().size(), 2u);
}

TEST_F(JungleLevelsTest, EveryJungleLevelIsWonInTheGameWithoutABiteAndMeetsItsDevices)
{
    // content/levels/<id>.json beside content/catalogue/missions.json
    const std::filesystem::path content = std::filesystem::path(LevelBuilder::LevelPath(firstJungle)).parent_path().parent_path();
    const Result<Missions> catalogue = CatalogueLoader::LoadMissions((content / "catalogue" / "missions.json").string());
    for (int id = firstJungle; id <= lastJungle; ++id) {
        SCOPED_TRACE(id);
        const Result<LevelFile> loaded = LevelBuilder::Load(LevelBuilder::LevelPath(id));
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const LevelFile& level = loaded.value();
        EXPECT_EQ(level.theme, "jungle");
        const SolutionPlay play = Roads::Play(level, level.solution->actions);
        ASSERT_TRUE(play.won) << play.failure;
        int swipes = 0;
        for (const SolutionAction& a : level.solution->actions)
            swipes += a.kind == SolutionActionKind::Twist ? 1 : 0;
        // The portals are travelled, the acid paid for: the par counts them.
        if (Count(level, "portal") > 0) {
            EXPECT_GE(play.usePortals, 2);
        }
        if (Count(level, "acidTile") > 0) {
            EXPECT_GT(play.twists, swipes);
        }
        EXPECT_EQ(play.twists, level.solution->twists);
        // The gates are taken: without them the stored solution no longer wins.
        if (Count(level, "portalGate") > 0) {
            LevelFile gateless = level;
            std::erase_if(gateless.devices, [](const LevelDevice& d) { return d.type == "portalGate"; });
            EXPECT_FALSE(Roads::Play(gateless, level.solution->actions).won);
        }
        // The authored catalogue offers the file's challenges, in its order.
        ASSERT_TRUE(catalogue.ok()) << catalogue.error();
        const MissionData* mission = &catalogue.value().missionBlocks[2].missions[static_cast<size_t>(id - firstJungle)];
        ASSERT_EQ(mission->challenges.size(), level.challenges.size());
        for (size_t c = 0; c < level.challenges.size(); ++c) {
            EXPECT_EQ(static_cast<int>(mission->challenges[c].requirementType),
                      ChallengeTypeCode(level.challenges[c].requirementType));
            EXPECT_EQ(mission->challenges[c].value, level.challenges[c].value);
            EXPECT_EQ(mission->challenges[c].expReward, level.challenges[c].expReward);
        }

        // In the game (every level is replayed by the shipped-level suite; the fly traps' and the
        // gates' here): the win, the twists the par names, no plant ever snaps, and every gate
        // pair has beamed the astronaut and closed.
        if (Count(level, "flyTrap") == 0 && Count(level, "portalGate") == 0)
            continue;
        int bites = 0;
        replay.onFrame = [&bites] {
            int now = 0;
            for (FlyTrapEffect* trap : FindObjectsOfType<FlyTrapEffect>())
                now += trap->bites;
            bites = std::max(bites, now);
        };
        ASSERT_TRUE(replay.Open(level).ok());
        const ReplayOutcome outcome = replay.PlaySolution();
        replay.onFrame = nullptr;
        EXPECT_TRUE(outcome.won) << outcome.failure;
        EXPECT_EQ(outcome.twists, level.solution->twists);
        EXPECT_EQ(bites, 0);
        const std::vector<PortalEffect*> gates = FindObjectsOfType<PortalEffect>(true);
        EXPECT_EQ(static_cast<int>(gates.size()), Count(level, "portalGate"));
        for (const PortalEffect* gate : gates)
            EXPECT_FALSE(gate->gameObject().activeInHierarchy());
    }
}
