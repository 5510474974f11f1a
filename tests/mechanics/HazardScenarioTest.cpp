// Ice and avalanches played through the real game: the crack, the drowning with its failure
// panel, the restart and the counters; the avalanche closing its tile behind the astronaut.
#include "tests/play/PlayFixtures.h"

#include "mechanics/AvalancheEffect.h"
#include "mechanics/IceTrap.h"
#include "platform/anim/Animator.h"
#include "play/Player.h"

using playfixtures::LevelTest;

namespace {
// A straight road along the front face's middle row and on to the ship on the right face; the
// middle tile is ice, the start tile an avalanche.
const char* const iceRow = R"({
  "format": 1, "id": 201, "theme": "ice", "size": 3,
  "tiles": [
    {"tile": "front,1,0", "shape": "S", "turn": 1},
    {"tile": "front,1,1", "shape": "S", "turn": 1},
    {"tile": "front,1,2", "shape": "S", "turn": 1},
    {"tile": "right,1,0", "shape": "S", "turn": 1},
    {"tile": "right,1,1", "shape": "S", "turn": 1}
  ],
  "astronaut": "front,1,0",
  "ship": {"tile": "right,1,1", "flag": "right,0,1"},
  "stars": [{"tile": "front,1,2"}],
  "challenges": [{"requirementType": "CrackedIceTiles", "value": 1, "expReward": 10}],
  "devices": [{"type": "iceTile", "tile": "front,1,1"}, {"type": "avalanche", "tile": "front,1,0"}],
  "solution": {"twists": 0, "optimal": true, "actions": ["walk front,1,2", "walk right,1,1"]}
})";

IceTrap* IceOn(LevelReplay& replay, const char* place)
{
    GameObject* face = replay.FaceAt(*LevelParser::ParseTileRef(place));
    return face != nullptr ? face->GetComponentInChildren<IceTrap>(true) : nullptr;
}
} // namespace

TEST_F(LevelTest, IceCracksOnTheFirstCrossingAndTheLevelIsWonWithTheChallenge)
{
    Open(iceRow);
    const ReplayOutcome outcome = replay.PlaySolution();
    ASSERT_TRUE(outcome.won) << outcome.failure;
    ASSERT_NE(IceOn(replay, "front,1,1"), nullptr);
    EXPECT_EQ(IceOn(replay, "front,1,1")->triggeredCounter, 1);
    EXPECT_EQ(Controller().counter["CrackedIceTiles"], 1);
    ASSERT_EQ(Panels::WinPanel::lastWin.objectivesNew.size(), 1u);
    EXPECT_TRUE(Panels::WinPanel::lastWin.objectivesNew[0]);  // the CrackedIceTiles medal
}

TEST_F(LevelTest, CrossingCrackedIceAgainDrownsTheAstronautAndShowsTheFailurePanel)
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
    EXPECT_TRUE(replay.RunUntil([] { return Panels::WinPanel::failShown; }, 6.0f));
    EXPECT_FALSE(Controller().won);
}

TEST_F(LevelTest, AnAvalancheClosesItsTileHalfASecondAfterTheAstronautLeaves)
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

TEST_F(LevelTest, TheReplayNamesTheDeviceThatEndedAFailedRun)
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
