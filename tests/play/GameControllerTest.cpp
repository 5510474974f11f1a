// The level controller: countdown, timer, score, challenge grading, stars, win and failure, and
// the hand-off to other scenes.
#include "tests/play/PlayFixtures.h"

#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "play/Ship.h"
#include "progression/LevelManager.h"

// The level fixture under the name of what these tests cover.
using GameControllerTest = playfixtures::LevelTest;

TEST(GameControllerScore, TwistsDominateAndTimeIsCapped)
{
    struct Case {
        float seconds;
        int twists;
        int score;
    };
    // Each twist is worth 1000 and whole seconds are added, capped at 999 so that time can never
    // outweigh a twist: 12.9 seconds and 2 twists give 2012, and 1200 seconds give 999. Negative
    // time counts as 0, so -3 seconds and 1 twist give 1000.
    const Case cases[] = {{999.7f, 3, 3999}, {1200.0f, 0, 999}, {12.9f, 2, 2012}, {0.0f, 0, 0}, {-3.0f, 1, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(GameController::Score(c.seconds, c.twists), c.score);
    }
}

TEST(GameControllerScore, FlagsTextStartsWithASpace)
{
    // Every flag brings its own leading space, so an empty list gives an empty text.
    EXPECT_EQ(GameController::FlagsText({false, true}), " False True");
    EXPECT_EQ(GameController::FlagsText({}), "");
}

TEST_F(GameControllerTest, CountdownShowsOneThenZeroAndStartsPlayAfterOneAndAHalfSeconds)
{
    Open(playfixtures::oneTwist);
    GameController& gc = Controller();
    EXPECT_TRUE(gc.stop);
    // Escape and time do nothing while stopped.
    replay.RunUntil([] { return false; }, 1.4f);
    // At 1.4 seconds the countdown is just short of its end. Play must still be stopped, the level
    // clock must not have begun and the player's input must be off.
    EXPECT_TRUE(gc.stop);
    EXPECT_EQ(gc.time, 0.0f);
    EXPECT_FALSE(LevelReplay::Controller()->GetComponent<PlayerInput>()->enabled());
    ASSERT_TRUE(replay.WaitForPlay().ok());
    // The clock started with the level, so its value here is the length of the countdown.
    EXPECT_NEAR(Time::time, 1.5f, 0.05f);
    EXPECT_EQ(PanelsStandIn::InGameStartPanel::shownTimes, (std::vector<int>{1, 0}));
    EXPECT_TRUE(PanelsStandIn::Record::Has("InGameStartPanel.Hide"));
    EXPECT_TRUE(LevelReplay::Controller()->GetComponent<PlayerInput>()->enabled());
    replay.Frames(60);
    // Sixty frames make one second, and the level's time holds only that second because the
    // countdown does not count toward it.
    EXPECT_NEAR(gc.time, 1.0f, 0.02f);
    EXPECT_NEAR(PanelsStandIn::TopBarPanel::timeShown, gc.time, 1e-6f);
}

TEST_F(GameControllerTest, StartPanelWaitsForThePlayer)
{
    // The flag has to be set before the level opens, which is when the start panel is chosen over
    // the countdown.
    Loader::showStartMenu = true;
    Open(playfixtures::oneTwist);
    // Three seconds is twice the countdown, so play would have begun by now if the panel did not
    // hold it back.
    replay.RunUntil([] { return false; }, 3.0f);
    EXPECT_TRUE(Controller().stop);
    ASSERT_TRUE(PanelsStandIn::Record::Has("LevelStartPanelIngame.ShowLevelPanel"));
    // The click only releases the countdown; WaitForPlay then has to see it through.
    Panels::LevelStartPanelIngame::Instance()->StartClicked();
    EXPECT_TRUE(replay.WaitForPlay().ok());
}

TEST_F(GameControllerTest, ChallengesAreGradedByTheirTable)
{
    OpenAndPlay(playfixtures::straightRoad);
    GameController& gc = Controller();
    struct Case {
        const char* name;
        ChallengeType type;
        int value;
        float time;
        int twists;
        int stars;
        bool met;
    };
    // Limits are inclusive: 30.0 seconds meets a maximum of 30 and 30.01 does not. A stars
    // challenge ignores its value and asks for all four of the level's stars, so 4 stars pass with
    // value 0 and 3 fail with value 99. A mechanic nobody has counted fails even against 0.
    const Case cases[] = {
        {"max time met at the limit", ChallengeType::MaxTime, 30, 30.0f, 0, 0, true},
        {"max time missed just after", ChallengeType::MaxTime, 30, 30.01f, 0, 0, false},
        {"stars all collected", ChallengeType::Stars, 0, 0, 0, 4, true},
        {"stars missing one", ChallengeType::Stars, 99, 0, 0, 3, false},
        {"max twists at the limit", ChallengeType::MaxTwists, 3, 0, 3, 0, true},
        {"max twists over", ChallengeType::MaxTwists, 3, 0, 4, 0, false},
        {"min twists", ChallengeType::MinTwists, 3, 0, 3, 0, true},
        {"min twists under", ChallengeType::MinTwists, 3, 0, 2, 0, false},
        {"equal twists", ChallengeType::EqualTwists, 2, 0, 2, 0, true},
        {"equal twists off by one", ChallengeType::EqualTwists, 2, 0, 3, 0, false},
        {"cracked ice without a counter", ChallengeType::CrackedIceTiles, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are written and graded with no frame in between, so the running clock cannot
        // push a time over its limit.
        gc.time = c.time;
        gc.twistsUsed = c.twists;
        gc.stars = c.stars;
        EXPECT_EQ(gc.checkChallenge({c.type, c.value, 0}), c.met);
    }
    // Two portal uses count 2 each.
    const Challenge portals{ChallengeType::UsePortals, 3, 0};
    // Before the first use there is no counter, and the challenge is not met. After one use the
    // counter is 2, still under 3; after the second it is 4, which meets it without having to
    // match exactly.
    EXPECT_FALSE(gc.checkChallenge(portals));
    gc.AddToLevelSpecificMechanicCounter("UsePortals", 2);
    EXPECT_FALSE(gc.checkChallenge(portals));
    gc.AddToLevelSpecificMechanicCounter("UsePortals", 2);
    EXPECT_TRUE(gc.checkChallenge(portals));
    // A type outside the table grades as not met.
    EXPECT_FALSE(gc.checkChallenge({static_cast<ChallengeType>(42), 0, 0}));
}

TEST_F(GameControllerTest, OnlyTheLastStarMakesTheShipReady)
{
    OpenAndPlay(playfixtures::straightRoad);
    GameController& gc = Controller();
    // The loop below depends on this number: three stars must leave one missing.
    ASSERT_EQ(gc.starCount, 4);
    Ship* ship = gc.target.Get();
    ASSERT_NE(ship, nullptr);
    for (int i = 1; i <= 3; ++i) {
        gc.AddStar();
        EXPECT_FALSE(ship->ready()) << "after star " << i;
    }
    // The ship's tile follows the ready state. It is off while a star is missing and comes on with
    // the last one.
    EXPECT_FALSE(ship->NavMeshTile->activeSelf());
    gc.AddStar();
    EXPECT_TRUE(ship->ready());
    EXPECT_TRUE(ship->NavMeshTile->activeSelf());
    EXPECT_EQ(PanelsStandIn::TopBarPanel::starsShown, 4);
}

TEST_F(GameControllerTest, WinStoresTheResultOnlyWhenBetterOrWithANewMedal)
{
    // MaxTime 30 and Stars: the first win meets only the time.
    auto win = [this](float seconds, int twists, int stars) {
        // Each win opens the level afresh, while results stored by earlier wins stay. The three
        // wins below build on each other, so their order matters.
        OpenAndPlay(playfixtures::straightRoad);
        GameController& gc = Controller();
        gc.time = seconds;
        gc.twistsUsed = twists;
        gc.stars = stars;
        gc.WinGame();
        // This assertion leaves only the lambda when it fails; the checks after the call still
        // run.
        ASSERT_TRUE(replay.RunUntil(WinShown, 2.5f));
    };
    win(12.9f, 2, 0);
    // Two twists and 12 whole seconds: 2 x 1000 + 12.
    EXPECT_EQ(Controller().shownWin->score, 2012);
    // A level without a stored result reports an old score of 0.
    EXPECT_EQ(Controller().shownWin->oldScore, 0);
    EXPECT_EQ(LevelManager::GetScoreAtLevel(101), 2012);
    EXPECT_EQ(LevelManager::GetObjectivesAtLevel(101), (std::vector<bool>{true, false}));
    EXPECT_EQ(Controller().shownWin->objectivesNew, (std::vector<bool>{true, false}));

    // The same score again, no new medal: nothing new is stored, the old medal gives nothing.
    win(12.9f, 2, 0);
    EXPECT_EQ(Controller().shownWin->oldScore, 2012);
    // A medal counts as new only the first time, so meeting the time limit again gives false here
    // although the stored medal remains.
    EXPECT_EQ(Controller().shownWin->objectivesNew, (std::vector<bool>{false, false}));
    EXPECT_EQ(LevelManager::GetObjectivesAtLevel(101), (std::vector<bool>{true, false}));

    // A worse score with a new medal hands the result over; the better score stays.
    win(40.0f, 3, 4);
    EXPECT_EQ(Controller().shownWin->objectivesNew, (std::vector<bool>{false, true}));
    // The medals of several wins add up. This win took 40 seconds and missed the limit of 30, yet
    // the earlier time medal is kept beside the new one for stars.
    EXPECT_EQ(LevelManager::GetObjectivesAtLevel(101), (std::vector<bool>{true, true}));
    // Lower scores are better: 3 twists and 40 seconds make 3040, which must not replace 2012.
    EXPECT_EQ(LevelManager::GetScoreAtLevel(101), 2012);
}

TEST_F(GameControllerTest, WinPanelWaitsTwoRealSecondsEvenWithTimeFrozen)
{
    OpenAndPlay(playfixtures::straightRoad);
    Controller().WinGame();
    EXPECT_TRUE(Controller().stop);
    // With the time scale at 0 a delay in game time would never end, so the panel can only appear
    // if it waits in real time.
    Time::timeScale = 0.0f;
    replay.RunUntil([] { return false; }, 1.9f);
    EXPECT_FALSE(WinShown());
    // Together with the wait before it, this places the panel between 1.9 and 2.1 seconds.
    EXPECT_TRUE(replay.RunUntil(WinShown, 0.2f));
}

TEST_F(GameControllerTest, NextRestartAndHomeLeaveThroughTheLoader)
{
    OpenAndPlay(playfixtures::straightRoad);
    std::vector<std::string> opened;
    // The hook records the requested scene in place of opening it, so the level stays loaded and
    // the same controller can be asked to leave several times.
    Loader::openLoadingScene = [&opened] { opened.push_back(*Loader::sceneToLoad); };
    GameController& gc = Controller();
    for (int next : {520}) {
        gc.nextLevel = next;
        gc.NextLevel();
    }
    // Level 520 leads back to the menu, and the hand-off asks for both a save and a sync.
    EXPECT_EQ(opened, (std::vector<std::string>{"Menu"}));
    EXPECT_TRUE(Loader::save);
    EXPECT_TRUE(Loader::sync);
    // Without a catalogue there is no mission for the next level: home, with an error.
    LogCapture log;
    gc.nextLevel = 102;
    gc.NextLevel();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no mission for level 102"));
    EXPECT_EQ(opened.back(), "Menu");
    gc.GoHome();
    // Three departures so far: the one from level 520, the one without a mission and this one.
    EXPECT_EQ(opened.size(), 3u);
    // Restart reloads the level directly (a level opened on its own: the active scene).
    Loader::sceneToLoad.reset();
    // Time is frozen first so that the next check shows Restart setting it running again.
    Time::timeScale = 0.0f;
    gc.Restart();
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The reload needs a frame. After it the controller is fetched anew, because gc refers to the
    // one from before the reload.
    replay.Frame();
    ASSERT_NE(LevelReplay::Controller(), nullptr);
    // The reloaded level is stopped, as at any opening, and starts from zero twists.
    EXPECT_TRUE(LevelReplay::Controller()->stop);
    EXPECT_EQ(LevelReplay::Controller()->twistsUsed, 0);
}

TEST_F(GameControllerTest, LoadMissionHandsTheMissionToTheNextLevel)
{
    std::vector<std::string> opened;
    Loader::openLoadingScene = [&opened] { opened.push_back(*Loader::sceneToLoad); };
    const MissionData mission{{{ChallengeType::MaxTwists, 7, 5}}};
    Time::timeScale = 0.0f;
    Loader::LoadMission("101", mission, {.syncOnline = false, .saveGame = true, .showStartPanel = false});
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(opened, (std::vector<std::string>{"101"}));
    EXPECT_EQ(Loader::missionData, mission);
    // Removes the recording hook, which refers to a local, before a level is opened.
    Loader::openLoadingScene = nullptr;
    Open(playfixtures::straightRoad);
    // The level has challenges of its own, a time limit and stars, so equality here shows that the
    // mission handed over takes their place.
    EXPECT_EQ(Controller().mission, mission);
}

TEST_F(GameControllerTest, PauseFreezesTimeAndResumeStartsIt)
{
    OpenAndPlay(playfixtures::oneTwist);
    Input::BeginFrame();
    // The key is down for a single tick and released straight after, so later frames do not see it
    // held.
    Input::SetKey(KeyCode::Escape, true);
    Engine::Tick(1.0f / 60.0f);
    Input::SetKey(KeyCode::Escape, false);
    EXPECT_TRUE(Controller().pauseShown);
    EXPECT_TRUE(Controller().stop);
    EXPECT_EQ(Time::timeScale, 0.0f);
    const float frozen = Controller().time;
    replay.Frames(30);
    // The comparison can be exact because a frozen frame adds nothing at all to the level's time.
    EXPECT_EQ(Controller().time, frozen);
    Controller().ResumeGame();
    EXPECT_EQ(Time::timeScale, 1.0f);
    replay.Frames(30);
    EXPECT_GT(Controller().time, frozen);
}

TEST_F(GameControllerTest, DeathsStopPlayAndShowTheFailurePanelAfterTheirDelay)
{
    struct Case {
        deathTypes type;
        float delay;
    };
    // The level is opened again for each death, so that the stopped and failed state of one case
    // does not carry into the next.
    for (const Case c : {Case{deathTypes::Lava, 2.0f}, Case{deathTypes::Ice, 5.0f}, Case{deathTypes::Portal, 3.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        OpenAndPlay(playfixtures::oneTwist);
        Player::basePlayer->TriggerDeath(c.type, nullptr);
        // Play stops and the level counts as failed at once; only the panel waits.
        EXPECT_TRUE(Controller().stop);
        EXPECT_TRUE(Controller().failed);
        // Runs to 0.1 seconds before the delay ends, and the next wait allows 0.2, so the panel
        // must appear within a tenth of a second of its time. For lava that is between 1.9 and 2.1
        // seconds.
        replay.RunUntil([] { return false; }, c.delay - 0.1f);
        EXPECT_FALSE(FailShown());
        EXPECT_TRUE(replay.RunUntil(FailShown, 0.2f));
        EXPECT_TRUE(PanelsStandIn::TopBarPanel::homeHidden);
    }
}
