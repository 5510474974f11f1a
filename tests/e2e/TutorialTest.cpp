// The first three levels played as a new player meets them, on the real level interface: at
// each tutorial step the hint bubble says what to do and a drawn hand shows it on the screen,
// both stay until that gesture is done, another gesture is refused with feedback, and the bubble
// closes once the tutorial is over.
#include "data/store/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "play/CharacterMovement.h"
#include "play/FeddbackControl.h"
#include "play/GameController.h"
#include "play/LevelBuilder.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "play/TutorialHand.h"
#include "tests/support/RunWide.h"
#include "ui/CalloutPanel.h"
#include "ui/InLevelUi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::ResetRunWide();
        SaveManager::CheckSaves();
        Screen::SetSize(540, 960);
        replay.afterReset = [] { InLevelUi::Install(); };
    }
    void TearDown() override
    {
        InLevelUi::Uninstall();
        support::ResetRunWide();
    }

    void Play(int levelId)
    {
        const Result<void> opened = replay.Open(LevelBuilder::LevelPath(levelId));
        ASSERT_TRUE(opened.ok()) << opened.error();
        const Result<void> playing = replay.WaitForPlay();
        ASSERT_TRUE(playing.ok()) << playing.error();
        replay.Frames(2);  // the input's first frame shows the first step
    }

    // What the bubble says, or "" while it is closed.
    static std::string Callout()
    {
        const ::CalloutPanel* panel = ::CalloutPanel::instance.Get();
        if (panel == nullptr || panel->content.Get() == nullptr || !panel->content->activeInHierarchy())
            return "";
        return panel->message.Get() != nullptr ? panel->message->text : "";
    }

    // The drawn hand of the current step is shown and its fingertip is on the screen.
    static bool HandOnScreen()
    {
        const GameObject* found = GameObject::Find("TutorialHand");
        const Camera* cam = LevelReplay::MainCamera();
        if (found == nullptr || cam == nullptr || !found->activeInHierarchy())
            return false;
        const Vector3 s = cam->WorldToScreenPoint(found->GetComponent<TutorialHand>()->FingerTip());
        return s.z > 0.0f && s.x > 0.0f && s.y > 0.0f && s.x < float(Screen::width) && s.y < float(Screen::height);
    }

    static int Refusals()
    {
        const CharacterMovement* movement = Player::basePlayer->GetComponent<CharacterMovement>();
        const GameObject* feedback = movement->feedback.Get();
        return feedback != nullptr ? feedback->GetComponent<FeddbackControl>()->negativeCount : -1;
    }

    // The step's words and hand stay for longer than any timed bubble would.
    void ExpectStep(const std::string& words)
    {
        EXPECT_EQ(Callout(), words);
        EXPECT_TRUE(HandOnScreen()) << "no hand for \"" << words << "\"";
        replay.Frames(8 * 60);
        EXPECT_EQ(Callout(), words) << "the words went before the gesture was done";
        EXPECT_TRUE(HandOnScreen()) << "the hand went before the gesture was done";
    }

    void ExpectTutorialOver()
    {
        EXPECT_TRUE(replay.RunUntil([] { return Callout().empty(); }, 3.0f)) << "still showing: " << Callout();
        EXPECT_TRUE(PlayerInput::instance->playerInputTutorial.empty());
    }

    // A swipe between two tiles' centres, by hand, whatever it does.
    void Swipe(const TileRef& from, const TileRef& to)
    {
        const Vector2 a = replay.ScreenPoint(*replay.FaceAt(from)), b = replay.ScreenPoint(*replay.FaceAt(to));
        replay.Press(a);
        for (int i = 1; i <= 8; ++i)
            replay.MoveTo(a + (b - a) * (float(i) / 8.0f));
        replay.Release();
        replay.Frames(30);
    }

    void Tap(const TileRef& tile)
    {
        replay.Press(replay.ScreenPoint(*replay.FaceAt(tile)));
        replay.Release();
        replay.Frames(5);
    }

    void DragSky(float pixels)
    {
        const Vector2 start = replay.EmptyScreenPoint();
        const Vector2 direction = start.x < float(Screen::width) * 0.5f ? Vector2(1, 0) : Vector2(-1, 0);
        replay.Press(start);
        for (int i = 1; i <= 20; ++i)
            replay.MoveTo(start + direction * (pixels * float(i) / 20.0f));
        replay.Release();
        replay.Frames(10);
    }

    static int Twists() { return LevelReplay::Controller()->twistsUsed; }

    LevelReplay replay;
};

TEST_F(TutorialTest, Level101TeachesTheTapOneStepAtATime)
{
    Play(101);
    ExpectStep("Tap a tile to walk there");
    // Tapping another tile than the one shown is refused, and says so.
    const int before = Refusals();
    Tap({CubeFace::Up, 1, 1});
    EXPECT_GT(Refusals(), before);
    EXPECT_EQ(Callout(), "Tap a tile to walk there");
    ASSERT_TRUE(replay.Walk({CubeFace::Front, 1, 1}).ok());
    ExpectStep("The star readies the ship: walk to it");
    ASSERT_TRUE(replay.Walk({CubeFace::Up, 1, 1}).ok());
    ExpectTutorialOver();
    ASSERT_TRUE(replay.WaitForWin().ok());
}

TEST_F(TutorialTest, Level102TeachesTheSwipeAndRefusesATap)
{
    Play(102);
    ExpectStep("Swipe from tile to tile to twist the planet");
    const int before = Refusals();
    Tap({CubeFace::Front, 1, 2});
    EXPECT_GT(Refusals(), before) << "a tap during the swipe step gave no feedback";
    EXPECT_FALSE(Player::basePlayer->GetComponent<CharacterMovement>()->IsPlayerInMove());
    EXPECT_EQ(Callout(), "Swipe from tile to tile to twist the planet");
    ASSERT_TRUE(replay.Twist({CubeFace::Front, 0, 1}, {CubeFace::Front, 1, 1}).ok());
    ExpectTutorialOver();
    ASSERT_TRUE(replay.Walk({CubeFace::Front, 1, 2}).ok());
    ASSERT_TRUE(replay.Walk({CubeFace::Right, 1, 1}).ok());
    ASSERT_TRUE(replay.WaitForWin().ok());
}

TEST_F(TutorialTest, Level103TeachesTurningThePlanetAndThatTheShipWaitsForTheStars)
{
    Play(103);
    ExpectStep("Drag the sky to turn the planet: a star waits behind it");
    // A twist before the drag is refused with feedback, and the words stay.
    const int before = Refusals();
    Swipe({CubeFace::Up, 0, 0}, {CubeFace::Up, 0, 1});
    EXPECT_EQ(Twists(), 0);
    EXPECT_GT(Refusals(), before);
    EXPECT_EQ(Callout(), "Drag the sky to turn the planet: a star waits behind it");
    DragSky(320.0f);
    ExpectStep("Swipe along the top to twist the star's road round");
    ASSERT_TRUE(replay.Twist({CubeFace::Up, 0, 0}, {CubeFace::Up, 0, 1}).ok());
    ExpectStep("The ship opens only once every star is collected: walk to the star");
    ASSERT_TRUE(replay.Walk({CubeFace::Back, 1, 1}).ok());
    ExpectTutorialOver();
    ASSERT_TRUE(replay.Walk({CubeFace::Right, 1, 1}).ok());
    ASSERT_TRUE(replay.WaitForWin().ok());
}

}  // namespace
