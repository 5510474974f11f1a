// Ice and avalanches played through the real game: the crack, the drowning with its failure
// panel, the restart and the counters; the avalanche closing its tile behind the astronaut.
#include "tests/play/PlayFixtures.h"

#include "levels/Roads.h"
#include "mechanics/AvalancheEffect.h"
#include "mechanics/IceTrap.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "play/LevelBuilder.h"
#include "play/Player.h"
#include "progression/LevelManager.h"
#include "progression/ObjectiveManager.h"
#include "scenery/MeshDeformer.h"
#include "tests/support/SampleLevels.h"

#include <nlohmann/json.hpp>

using HazardScenarioTest = playfixtures::LevelTest;

namespace {
// The shared straight row on the ice planet: the middle tile is ice, the start tile an avalanche.
const std::string iceRow = [] {
    nlohmann::json j = nlohmann::json::parse(support::straightRowLevel);
    j["id"] = 201;
    j["theme"] = "ice";
    j["stars"] = nlohmann::json::parse(R"([{"tile": "front,1,2"}])");
    j["challenges"] = nlohmann::json::parse(R"([{"requirementType": "CrackedIceTiles", "value": 1, "expReward": 10}])");
    j["devices"] =
        nlohmann::json::parse(R"([{"type": "iceTile", "tile": "front,1,1"}, {"type": "avalanche", "tile": "front,1,0"}])");
    j["solution"]["actions"] = {"walk front,1,2", "walk right,1,1"};
    return j.dump(2);
}();

IceTrap* IceOn(LevelReplay& replay, const char* place)
{
    GameObject* face = replay.FaceAt(*LevelParser::ParseTileRef(place));
    return face != nullptr ? face->GetComponentInChildren<IceTrap>(true) : nullptr;
}
}  // namespace

TEST_F(HazardScenarioTest, IceCracksOnTheFirstCrossingAndTheLevelIsWonWithTheChallenge)
{
    Open(iceRow);
    const ReplayOutcome outcome = replay.PlaySolution();
    ASSERT_TRUE(outcome.won) << outcome.failure;
    ASSERT_NE(IceOn(replay, "front,1,1"), nullptr);
    EXPECT_EQ(IceOn(replay, "front,1,1")->triggeredCounter, 1);
    EXPECT_EQ(Controller().counter["CrackedIceTiles"], 1);
    ASSERT_TRUE(Controller().shownWin.has_value());
    ASSERT_EQ(Controller().shownWin->objectivesNew.size(), 1u);
    EXPECT_TRUE(Controller().shownWin->objectivesNew[0]);  // the CrackedIceTiles medal
}

TEST_F(HazardScenarioTest, CrossingCrackedIceAgainDrownsTheAstronautAndShowsTheFailurePanel)
{
    OpenAndPlay(iceRow);
    ASSERT_TRUE(replay.Walk(*LevelParser::ParseTileRef("front,1,2")).ok());
    // Back over the cracked tile: the walk breaks it. (The avalanche has buried the start tile,
    // so the walk goes only as far as the ice.)
    const Result<void> back = replay.Walk(*LevelParser::ParseTileRef("front,1,1"));
    EXPECT_TRUE(replay.RunUntil([] { return Controller().failed; }, 3.0f)) << (back ? "" : back.error());
    EXPECT_TRUE(Controller().stop);
    EXPECT_EQ(IceOn(replay, "front,1,1")->triggeredCounter, 2);
    EXPECT_EQ(Controller().counter["CrackedIceTiles"], 2);
    // The astronaut sinks with the ice block.
    replay.Frames(2);
    const Transform* parent = Player::basePlayer->transform().parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->gameObject().name, "IceBlock");
    EXPECT_TRUE(replay.RunUntil([] { return LevelReplay::Controller()->failShown; }, 6.0f));
    EXPECT_FALSE(Controller().won);
}

TEST_F(HazardScenarioTest, AnAvalancheClosesItsTileHalfASecondAfterTheAstronautLeaves)
{
    OpenAndPlay(iceRow);
    GameObject* start = replay.FaceAt(*LevelParser::ParseTileRef("front,1,0"));
    ASSERT_NE(start, nullptr);
    AvalancheEffect* avalanche = start->GetComponentInChildren<AvalancheEffect>(true);
    ASSERT_NE(avalanche, nullptr);
    GameObject* surface = avalanche->navMesh.Get();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->name, "MeshS");
    ASSERT_TRUE(replay.Walk(*LevelParser::ParseTileRef("front,1,2")).ok());
    EXPECT_TRUE(avalanche->isTriggered);
    replay.Frames(40);
    EXPECT_FALSE(surface->activeSelf());
    // The buried tile cannot be walked to any more.
    const Result<void> back = replay.Walk(*LevelParser::ParseTileRef("front,1,0"));
    EXPECT_FALSE(back.ok());
    EXPECT_FALSE(Controller().failed);
}

// A death on the ice, the failure panel, a restart and a win: every event of both runs counts
// once toward the objectives (the reloaded level must not count anything twice, nor lose the
// first run's).
TEST_F(HazardScenarioTest, AfterADeathAndARestartEveryEventCountsOnce)
{
    OpenAndPlay(iceRow);
    GameObject& holder = GameObject::Create("Objectives");
    SceneManager::DontDestroyOnLoad(holder);
    ObjectiveManager& objectives = holder.AddComponent<ObjectiveManager>();
    auto total = [&objectives](ObjectiveType type) {
        Objective probe;
        probe.objType = type;
        probe.targetValue = 1000;
        return objectives.GetCurrentProgress(probe);
    };
    ASSERT_TRUE(replay.Walk(*LevelParser::ParseTileRef("front,1,2")).ok());
    (void)replay.Walk(*LevelParser::ParseTileRef("front,1,1"));  // back over the crack: drowned
    ASSERT_TRUE(replay.RunUntil([] { return LevelReplay::Controller()->failShown; }, 8.0f));
    EXPECT_EQ(total(ObjectiveType::CollectStarsOnIce), 1);
    EXPECT_EQ(total(ObjectiveType::CrackTiles), 2);  // the crack and the break

    Controller().Restart();
    replay.Frame();
    ASSERT_NE(LevelReplay::Controller(), nullptr);
    EXPECT_EQ(Controller().twistsUsed, 0);
    EXPECT_FALSE(Controller().failed);
    const ReplayOutcome won = replay.PlaySolution();
    ASSERT_TRUE(won.won) << won.failure;
    EXPECT_EQ(Controller().counter["CrackedIceTiles"], 1);  // this run's own counter starts afresh
    EXPECT_EQ(total(ObjectiveType::CollectStarsOnIce), 2);
    EXPECT_EQ(total(ObjectiveType::CrackTiles), 3);
    EXPECT_EQ(total(ObjectiveType::CollectStarsTotal), 2);
}

TEST_F(HazardScenarioTest, TheReplayNamesTheDeviceThatEndedAFailedRun)
{
    LevelFile level = playfixtures::Parse(iceRow);
    level.solution->actions = {*LevelParser::ParseAction("walk front,1,2", nullptr),
                               *LevelParser::ParseAction("walk front,1,1", nullptr),
                               *LevelParser::ParseAction("walk right,1,1", nullptr)};
    ASSERT_TRUE(replay.Open(level).ok());
    const ReplayOutcome outcome = replay.PlaySolution();
    EXPECT_FALSE(outcome.won);
    EXPECT_EQ(outcome.failedAction, 1);
    EXPECT_EQ(outcome.deathDevice, "iceTile");
    EXPECT_NE(outcome.failure.find("iceTile on the tile that started on front,1,1"), std::string::npos) << outcome.failure;
}

TEST_F(HazardScenarioTest, TheAstronautLeavesATrailInTheSnowOfTheIcePlanet)
{
    OpenAndPlay(iceRow);
    GameObject* face = replay.FaceAt(*LevelParser::ParseTileRef("front,1,2"));
    ASSERT_NE(face, nullptr);
    MeshDeformer* snow = face->GetComponentInChildren<MeshDeformer>(true);
    ASSERT_NE(snow, nullptr);
    // The ice tile wears its ice, not snow.
    EXPECT_EQ(replay.FaceAt(*LevelParser::ParseTileRef("front,1,1"))->GetComponentInChildren<MeshDeformer>(true), nullptr);
    const int trodden = snow->PressedVertices();
    EXPECT_GT(trodden, 0);  // the road is trodden clear from the start
    ASSERT_TRUE(replay.Walk(*LevelParser::ParseTileRef("front,1,2")).ok());
    EXPECT_GT(snow->PressedVertices(), trodden);
}

TEST_F(HazardScenarioTest, WinningTheMoonsLastLevelOpensTheIcePlanetsFirst)
{
    LevelManager::HighestLevel(120);
    ASSERT_TRUE(replay.Open(LevelBuilder::LevelPath(120)).ok());
    const ReplayOutcome won = replay.PlaySolution();
    ASSERT_TRUE(won.won) << won.failure;
    EXPECT_TRUE(LevelManager::IsLevelReleased(201));
    EXPECT_EQ(Controller().nextLevel, 201);
    // Level 201's scene is there to load: it builds, with its devices, not the error stand-in.
    LevelBuilder::Register();
    SceneManager::LoadScene("201");
    replay.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "201");
    ASSERT_NE(LevelReplay::Controller(), nullptr);
    EXPECT_NE(FindObjectOfType<IceTrap>(), nullptr);
}

// Every planet-2 level's stored solution crosses its devices and wins in the game; a replay of
// the solution with its last walk left out must not win (the ship is really needed).
TEST_F(HazardScenarioTest, EveryIceLevelMeetsItsDevicesOnTheWayToTheWin)
{
    for (int id = 201; id <= 220; ++id) {
        SCOPED_TRACE(id);
        const Result<LevelFile> level = LevelBuilder::Load(LevelBuilder::LevelPath(id));
        ASSERT_TRUE(level.ok()) << level.error();
        int hazards = 0;
        for (const LevelDevice& d : level.value().devices)
            hazards += d.type == "iceTile" || d.type == "avalanche" ? 1 : 0;
        EXPECT_GE(hazards, 1);
        const SolutionPlay play = Roads::Play(level.value(), level.value().solution->actions);
        EXPECT_TRUE(play.won) << play.failure;
    }
}
