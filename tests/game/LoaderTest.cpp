// The loading scene between the menu and a level: the destination's planet, music and
// background, the save, the hold at 0.9 until the end animation has played, and the way back.
#include "audio/MusicControl.h"
#include "data/startup/LoadingScene.h"
#include "data/startup/StartUpController.h"
#include "platform/core/Log.h"
#include "platform/time/Time.h"
#include "play/GameController.h"
#include "scenery/BackgroundManager.h"
#include "tests/game/GameFixture.h"

namespace {
// Plays the game through its scene changes frame by frame and checks what a player would see and
// hear on the way. SetUp boots "Start" and taps into "Menu", so each test begins there with
// start-up finished and the music player in place. A test then asks Loader for a destination, or
// takes the focus away, and steps frames until the expected scene is active.
// LoadingScene::instance is read only after "Loader" has become active.
class LoaderTest : public support::GameTest {
protected:
    // "Menu" is registered as a stub before the start button is tapped, since the tap loads it. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        support::GameTest::SetUp();
        SceneManager::RegisterScene("Menu", [](Scene& s) { s.CreateObject("MenuRoot"); });
        SceneManager::LoadScene("Start");
        ASSERT_TRUE(RunUntil([] { return StartUpController::instance && StartUpController::instance->Finished(); }, 2000));
        ASSERT_TRUE(Tap("StartButton"));
        ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 10));
    }

    // Gives null when there is no player or no audio source yet, so a comparison fails instead of
    // crashing. Clips are compared by pointer, not by content.
    static std::shared_ptr<AudioClip> Track()
    {
        MusicControl* music = MusicControl::Instance.Get();
        return music != nullptr && music->audioS ? music->audioS->clip : nullptr;
    }
    // Unlike Track, this expects the player to exist and i to be a valid index.
    static std::shared_ptr<AudioClip> TrackNumber(int i) { return MusicControl::Instance->clips[size_t(i)]; }
};

TEST_F(LoaderTest, ALevelIsReachedThroughTheLoaderAndTheMenuAfterIt)
{
    const MissionData* mission = LevelManager::GetMissionDataByLevelId(101);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(Track(), TrackNumber(0)) << "the menu track plays from the start";

    LogCapture log;
    Loader::LoadMission("101", *mission, {.syncOnline = true, .saveGame = true, .showStartPanel = false});
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Loader"; }, 5));
    // Taken once the loader is active, so the difference measured later leaves out the wait to get
    // there.
    const float enteredLoader = Time::time;
    ASSERT_NE(LoadingScene::instance.Get(), nullptr);
    EXPECT_EQ(LoadingScene::instance->PlanetShown(), 1);
    EXPECT_TRUE(log.Contains("Scene to load 101"));
    Frame();
    EXPECT_EQ(Track(), TrackNumber(1));
    BackgroundManager* backgrounds = BackgroundManager::Instance();
    ASSERT_NE(backgrounds, nullptr);
    ASSERT_NE(backgrounds->activeBg.Get(), nullptr);
    EXPECT_EQ(backgrounds->activeBg->gameObject().name, "PlanetBg1");

    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "101"; }, 200));
    EXPECT_GE(Time::time - enteredLoader, LoadingScene::endAnimationSeconds) << "the end animation had its time";
    EXPECT_TRUE(log.Contains("saved game"));
    EXPECT_NE(FindObjectOfType<GameController>(), nullptr);
    EXPECT_NE(ContentBundle::FindBundleWithScene("101"), nullptr) << "the level came from its bundle";
    EXPECT_EQ(Track(), TrackNumber(1)) << "the planet's music goes on in the level";

    log.Clear();
    Loader::LoadMenu();
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Loader"; }, 5));
    EXPECT_EQ(LoadingScene::instance->PlanetShown(), 1) << "the planet of the level just left";
    Frame();
    EXPECT_EQ(Track(), TrackNumber(0));
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 200));
    // value_or turns an unset name into a failed comparison.
    EXPECT_EQ(Loader::prevSceneToLoad.value_or(""), "Menu");
}

TEST_F(LoaderTest, TheSwitchWaitsForTheEndAnimationAfterTheLoadIsReady)
{
    Loader::LoadMission("101", *LevelManager::GetMissionDataByLevelId(101),
                        {.syncOnline = false, .saveGame = false, .showStartPanel = false});
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Loader"; }, 5));
    // Frames of a tenth of a second: the load reaches 0.9 within a few, then 1.2 s must pass.
    int frames = 0;
    // The cap of 100 frames, 10 s of game time, ends the loop if the switch never comes; the scene
    // check below then fails.
    while (ActiveScene() == "Loader" && frames < 100) {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(ActiveScene(), "101");
    EXPECT_GE(frames, 12);
    // Twelve frames make the 1.2 s, which leaves eight for the load itself and the switch.
    EXPECT_LE(frames, 20);
}

TEST_F(LoaderTest, ADestinationThatCannotBeBuiltGoesToTheMenu)
{
    LogCapture log;
    MissionData none;
    Loader::LoadMission("499", none, {.syncOnline = false, .saveGame = false, .showStartPanel = false});
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Loader"; }, 5));
    EXPECT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 200));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"499\" cannot be loaded; going to the menu instead"));
}

TEST_F(LoaderTest, AnAbsenceOfMoreThanAMinuteStartsTheGameOver)
{
    // Away for exactly a minute: nothing happens; for 61 s: back to "Start".
    for (float away : {60.0f, 61.0f}) {
        SCOPED_TRACE(away);
        AppLifecycle::focus.Invoke(false);
        // The whole absence passes as one long frame between losing and regaining the focus. 60
        // must come before 61: it leaves "Menu" standing, while 61 ends in "Start", where the
        // check after the loop picks up.
        Frame(away);
        AppLifecycle::focus.Invoke(true);
        Frame();
        Frame();
        EXPECT_EQ(ActiveScene(), away > 60.0f ? "Start" : "Menu");
    }
    EXPECT_TRUE(RunUntil([] { return StartUpController::instance && StartUpController::instance->Finished(); }, 2000))
        << "start-up runs again and finishes";
    EXPECT_EQ(FindObjectsOfType<MusicControl>().size(), 1u) << "the music player was not doubled";
}
}  // namespace
