// Phone AR through the holder and the desktop's simulated AR service: the one availability
// question of the run and its 5 s budget, what the player reads when AR is missing, placing the
// planet on the simulated table and winning a level there, and switching back.
#include "tests/play/PlayFixtures.h"

#include "data/cloud/CloudScreens.h"
#include "data/cloud/ErrorModal.h"
#include "game/UiKit.h"
#include "mixedreality/ArDeactivateObject.h"
#include "mixedreality/ArHolder.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/services/simulated/SimulatedAr.h"
#include "platform/time/Time.h"
#include "play/GlassesMode.h"
#include "play/PlayerInput.h"

using playfixtures::LevelTest;

namespace {
class ArHolderTest : public LevelTest {
protected:
    void TearDown() override
    {
        ArMode::service.reset();
        ArPlatform::current.reset();
        LevelTest::TearDown();
    }
    // The level, then the run's AR holder and the error dialog the player reads.
    SimulatedAr& Start(SimulatedAr::Answer answer, int framesToAnswer = 20)
    {
        OpenAndPlay(playfixtures::oneTwist);
        auto platform = std::make_shared<SimulatedAr>(answer, framesToAnswer, 5);
        ArPlatform::current = platform;
        holder = &ArHolder::Create();
        Canvas& dialogs = UiKit::MakeCanvas("DialogCanvas", 900);
        CloudScreens::BuildErrorModal(dialogs.transform());
        replay.Frame();
        return *platform;
    }
    static PlayerInput& Input() { return *PlayerInput::instance; }
    // What the error dialog says, "" while it is hidden.
    static std::string DialogText()
    {
        ErrorModal* modal = ErrorModal::Instance();
        if (modal == nullptr || !modal->gameObject().activeInHierarchy() || modal->description.Get() == nullptr)
            return "";
        return modal->description->text;
    }
    // Toggles AR on and counts the two answers.
    void ToggleOn()
    {
        Input().ToggleAr([this] { ++turnedOn; }, [this] { ++refused; });
    }

    ArHolder* holder = nullptr;
    int turnedOn = 0;
    int refused = 0;
};
}  // namespace

TEST_F(ArHolderTest, TheAnswerDecidesOnceAndTheMissingAnswerIsTold)
{
    struct Case {
        SimulatedAr::Answer answer;
        bool on;
        const char* log;
    };
    for (const Case& c : {Case{SimulatedAr::Answer::Supported, true, "AR supported"},
                          Case{SimulatedAr::Answer::Unsupported, false, "AR unsupported"},
                          Case{SimulatedAr::Answer::NoAnswer, false, "AR unsupported run into timer"}}) {
        SCOPED_TRACE(c.log);
        turnedOn = refused = 0;
        LogCapture log;
        SimulatedAr& platform = Start(c.answer);
        ToggleOn();
        replay.Frames(400);  // well past the 5 s budget at 60 frames a second
        EXPECT_EQ(turnedOn, c.on ? 1 : 0);
        EXPECT_EQ(refused, c.on ? 0 : 1);
        EXPECT_EQ(Input().ArActive(), c.on);
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_EQ(DialogText(), c.on ? "" : "AR is not supported on your device");
        EXPECT_EQ(platform.checksStarted(), 1);
        EXPECT_EQ(platform.SessionEnabled(), c.on);
        if (c.on) {
            // Off and on again: no second question, no wait.
            Input().ToggleAr(nullptr, nullptr);
            EXPECT_FALSE(platform.SessionEnabled());
            ToggleOn();
            EXPECT_EQ(turnedOn, 2);
            EXPECT_EQ(platform.checksStarted(), 1);
        } else {
            // A later try is told at once: the answer (or the budget) is spent.
            ToggleOn();
            EXPECT_EQ(refused, 2);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(ArHolderTest, TheBudgetRunsOnRealTimeWhileTheGameIsPaused)
{
    Start(SimulatedAr::Answer::NoAnswer);
    ToggleOn();
    Time::timeScale = 0.0f;
    replay.Frames(60 * 4);
    EXPECT_EQ(refused, 0);
    EXPECT_GT(holder->timer, 3.9f);
    replay.Frames(70);
    EXPECT_EQ(refused, 1);
    EXPECT_GE(holder->timer, ArHolder::answerBudget);
    Time::timeScale = 1.0f;
}

TEST_F(ArHolderTest, ThePlanetIsPlacedOnTheTableWonThereAndComesBackWhenArGoesOff)
{
    SimulatedAr& platform = Start(SimulatedAr::Answer::Supported, 3);
    GameObject& marked = GameObject::Create("Backdrop");
    marked.AddComponent<ArDeactivateObject>();
    replay.Frame();
    GameObject& normalCamera = *Input().normalCam;
    GameObject* motes = GameObject::Find("Clusters");
    ASSERT_NE(motes, nullptr) << "the level's motes drifting past the planet";
    ToggleOn();
    replay.Frames(10);
    ASSERT_TRUE(Input().ArActive());
    EXPECT_FALSE(normalCamera.activeSelf());
    EXPECT_FALSE(marked.activeSelf());
    EXPECT_FALSE(motes->activeSelf()) << "space does not drift through the room";
    EXPECT_TRUE(holder->ar2->activeSelf());
    EXPECT_EQ(Camera::Main(), holder->getArCamera());
    EXPECT_TRUE(Input().ArPlacing);
    // The table is found after the scan; a click where the phone looks places the planet on it.
    replay.Frames(10);
    ASSERT_TRUE(platform.SurfaceFound());
    replay.Press(Vector2(270, 480));
    replay.Release();
    EXPECT_FALSE(Input().ArPlacing);
    const Vector3 placed = Input().baseCube->transform().position();
    EXPECT_NEAR(placed.y, 1.5f, 1e-3f);  // standing on the table top, not sunk into it
    EXPECT_LT(std::fabs(placed.x), SimulatedAr::tableHalfWidth);
    // The stored solution, played through the AR camera's picture.
    const ReplayOutcome outcome = replay.PlaySolution();
    EXPECT_TRUE(outcome.won) << outcome.failure;
    EXPECT_TRUE(WinShown());
    // Off again: the level's camera and what AR hid come back, the planet returns home.
    Input().ToggleAr(nullptr, nullptr);
    EXPECT_TRUE(normalCamera.activeSelf());
    EXPECT_TRUE(marked.activeSelf());
    EXPECT_TRUE(motes->activeSelf());
    EXPECT_FALSE(holder->ar2->activeSelf());
    EXPECT_FALSE(platform.SessionEnabled());
    EXPECT_EQ(Input().baseCube->transform().position(), Vec3::zero);
}

TEST_F(ArHolderTest, ASecondHolderGivesWayToTheFirst)
{
    Start(SimulatedAr::Answer::Supported);
    ArHolder& second = ArHolder::Create();
    replay.Frame();
    EXPECT_EQ(ArHolder::Instance.Get(), holder);
    EXPECT_EQ(ArMode::service.get(), static_cast<ArService*>(holder));
    (void)second;
}
