// Portals played through the real game: lighting up, the teleport after the charge-up with its
// counters, the twist block, wear and collapse, the lone portal, the "Portal" death on arrival
// where no road lies beside the exit, and a tap on a portal from outside one walking there.
#include "tests/play/PlayFixtures.h"

#include "levels/Roads.h"
#include "mechanics/jungle/Portal.h"
#include "platform/render/ParticleSystem.h"
#include "play/Player.h"
#include "play/PlayerInput.h"

using PortalTest = playfixtures::LevelTest;

namespace {
// Two rows on the front face that no road joins: the start row with portal A, the ship's row
// with portal B. Portal C, alone in the back face's middle, has no road beside it on its face.
std::string PortalRows(int travelLimit)
{
    const std::string limit = std::to_string(travelLimit);
    return R"({
  "format": 1, "id": 301, "theme": "jungle", "size": 3,
  "tiles": [
    {"tile": "front,1,0", "shape": "S", "turn": 1},
    {"tile": "front,1,1", "shape": "S", "turn": 1},
    {"tile": "front,2,1", "shape": "S", "turn": 1},
    {"tile": "front,2,2", "shape": "S", "turn": 1},
    {"tile": "back,1,1", "shape": "X"}
  ],
  "astronaut": "front,1,0",
  "ship": {"tile": "front,2,2", "flag": "right,2,0"},
  "challenges": [{"requirementType": "UsePortals", "value": 2, "expReward": 10}],
  "devices": [
    {"type": "portal", "tile": "front,1,1", "travelLimit": )" +
           limit + R"(},
    {"type": "portal", "tile": "front,2,1", "travelLimit": )" +
           limit + R"(},
    {"type": "portal", "tile": "back,1,1", "travelLimit": )" +
           limit + R"(}
  ],
  "solution": {"twists": 0, "optimal": true,
               "actions": ["walk front,1,1", "walk front,2,1", "walk front,2,2"]}
})";
}

TileRef At(const char* place) { return *LevelParser::ParseTileRef(place); }

Portal* PortalOn(LevelReplay& replay, const char* place)
{
    GameObject* face = replay.FaceAt(At(place));
    return face != nullptr ? face->GetComponentInChildren<Portal>(true) : nullptr;
}

bool Playing(const Ref<ParticleSystem>& p) { return p.Get() != nullptr && p->isPlaying(); }
}  // namespace

TEST_F(PortalTest, ATapOnALitPortalTeleportsAfterTheChargeUpAndCountsForTheChallenge)
{
    const std::string level = PortalRows(2);
    OpenAndPlay(level.c_str());
    ASSERT_EQ(Portal::PortalsOnScene().size(), 3u);
    Portal* a = PortalOn(replay, "front,1,1");
    Portal* b = PortalOn(replay, "front,2,1");
    Portal* c = PortalOn(replay, "back,1,1");
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(replay.Walk(At("front,1,1")).ok());
    // Standing in A: every live portal lights, B as a way out, C as a portal without exit.
    EXPECT_TRUE(Portal::inPortalStatic);
    EXPECT_TRUE(PlayerInput::instance->blockTwists);
    EXPECT_TRUE(Playing(b->portalSelection));
    EXPECT_FALSE(Playing(b->portalnotSelectable));
    EXPECT_TRUE(Playing(c->portalnotSelectable));
    EXPECT_FALSE(Playing(c->portalSelection));

    // The tap on B: the charge-up, input off, and the astronaut still in A until it is over.
    replay.Press(replay.ScreenPoint(*replay.FaceAt(At("front,2,1"))));
    replay.Release();
    replay.Frames(3);
    EXPECT_TRUE(Playing(b->portalSelectedEffect));
    EXPECT_FALSE(PlayerInput::instance->enabled());
    EXPECT_EQ(Controller().counter["UsePortals"], 2);
    EXPECT_EQ(replay.AstronautPlace(), At("front,1,1"));
    EXPECT_TRUE(replay.RunUntil([&] { return replay.AstronautPlace() == At("front,2,1"); }, 2.5f));
    replay.Frames(5);
    EXPECT_TRUE(PlayerInput::instance->enabled());
    EXPECT_EQ(a->travelNum, 1);
    EXPECT_EQ(b->travelNum, 1);
    EXPECT_FALSE(a->collapsed);
    // Twists stay blocked until the astronaut walks out of the portal it arrived in.
    EXPECT_TRUE(PlayerInput::instance->blockTwists);
    ASSERT_TRUE(replay.Walk(At("front,2,2")).ok());
    ASSERT_TRUE(replay.WaitForWin().ok());
    EXPECT_FALSE(PlayerInput::instance->blockTwists);
    ASSERT_TRUE(Controller().shownWin.has_value());
    ASSERT_EQ(Controller().shownWin->objectivesNew.size(), 1u);
    EXPECT_TRUE(Controller().shownWin->objectivesNew[0]);  // the UsePortals medal
    EXPECT_EQ(Controller().twistsUsed, 0);
}

TEST_F(PortalTest, WornPortalsCollapseIntoRoadBlocksAndTheLastLiveOneFollows)
{
    const std::string level = PortalRows(1);
    OpenAndPlay(level.c_str());
    Portal* a = PortalOn(replay, "front,1,1");
    Portal* b = PortalOn(replay, "front,2,1");
    Portal* c = PortalOn(replay, "back,1,1");
    ASSERT_TRUE(replay.Walk(At("front,1,1")).ok());
    ASSERT_TRUE(replay.Walk(At("front,2,1")).ok());  // the tap teleports
    // A was left by teleport with its one journey made: collapsed, a road block now.
    EXPECT_TRUE(a->collapsed);
    EXPECT_TRUE(a->roadBlockade->activeSelf());
    EXPECT_FALSE(a->tileDestination->activeSelf());
    EXPECT_FALSE(a->meshX->activeSelf());
    EXPECT_FALSE(b->collapsed);
    ASSERT_TRUE(replay.Walk(At("front,2,2")).ok());
    replay.Frames(3);
    // B wore out on arrival and collapses as the astronaut walks off; C is then alone and goes too.
    EXPECT_TRUE(b->collapsed);
    EXPECT_TRUE(c->collapsed);
    EXPECT_TRUE(Portal::PortalsOnScene().empty());
    // Their roads are off the navigation: the tiles can no longer be walked.
    EXPECT_FALSE(b->meshX->activeSelf());
    EXPECT_FALSE(c->meshX->activeSelf());
}

TEST_F(PortalTest, ArrivingInAPortalWithNoRoadBesideItKillsTheAstronaut)
{
    const std::string text = PortalRows(2);
    LevelFile level = playfixtures::Parse(text);
    level.solution->actions = {*LevelParser::ParseAction("walk front,1,1", nullptr),
                               *LevelParser::ParseAction("walk back,1,1", nullptr)};
    ASSERT_TRUE(replay.Open(level).ok());
    const ReplayOutcome outcome = replay.PlaySolution();
    EXPECT_FALSE(outcome.won);
    EXPECT_EQ(outcome.failedAction, 1);
    EXPECT_EQ(outcome.deathDevice, "portal");
    EXPECT_TRUE(Controller().failed);
    EXPECT_TRUE(PortalOn(replay, "back,1,1")->collapsed);
    EXPECT_TRUE(replay.RunUntil([] { return LevelReplay::Controller()->failShown; }, 6.0f));
    // The road model says the same of that tap.
    const SolutionPlay play = Roads::Play(level, level.solution->actions);
    EXPECT_FALSE(play.won);
    EXPECT_EQ(play.failedAction, 1);
    EXPECT_EQ(play.deathDevice, "portal");
}

TEST_F(PortalTest, TappingAPortalFromOutsideEveryPortalWalksThere)
{
    const std::string level = PortalRows(2);
    OpenAndPlay(level.c_str());
    EXPECT_FALSE(Portal::inPortalStatic);
    ASSERT_TRUE(replay.Walk(At("front,1,1")).ok());  // a walk, not a teleport
    EXPECT_EQ(Controller().counter["UsePortals"], 0);
    // Walking out unblocks twisting and puts the lights out.
    ASSERT_TRUE(replay.Walk(At("front,1,0")).ok());
    EXPECT_FALSE(PlayerInput::instance->blockTwists);
    EXPECT_FALSE(Playing(PortalOn(replay, "front,2,1")->portalSelection));
}

TEST_F(PortalTest, TheRoadModelRefusesATwistWhileTheAstronautStandsInAPortal)
{
    const std::string text = PortalRows(2);
    LevelFile level = playfixtures::Parse(text);
    level.solution->actions = {*LevelParser::ParseAction("walk front,1,1", nullptr),
                               *LevelParser::ParseAction("twist up,0,0->up,0,1", nullptr)};
    const SolutionPlay play = Roads::Play(level, level.solution->actions);
    EXPECT_EQ(play.failedAction, 1);
    EXPECT_NE(play.failure.find("portal"), std::string::npos) << play.failure;
    // And the game refuses it: the planet does not turn.
    ASSERT_TRUE(replay.Open(level).ok());
    ASSERT_TRUE(replay.WaitForPlay().ok());
    ASSERT_TRUE(replay.Walk(At("front,1,1")).ok());
    EXPECT_FALSE(replay.Twist(At("up,0,0"), At("up,0,1")).ok());
    EXPECT_EQ(Controller().twistsUsed, 0);
}
