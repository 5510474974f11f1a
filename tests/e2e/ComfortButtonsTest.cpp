// The comfort buttons at the right edge of a level, pressed by a finger on the running level's
// screen (level 104, whose planet turns), and what the screen shows after each: undo puts the
// twisted tiles back where they were drawn and greys itself once nothing is left to undo;
// recentre turns the planet to one view of the astronaut's tile, however the player turned it;
// the hint puts a hand on the
// next twist's tile and says it in the bubble, and once the player has left the way it tells
// the undos back and the undo button pulses.
#include "ui/ComfortButtons.h"
#include "data/store/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "play/CubeMotion.h"
#include "play/LevelBuilder.h"
#include "play/LevelHint.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"
#include "play/TutorialHand.h"
#include "tests/support/RunWide.h"
#include "ui/CalloutPanel.h"
#include "ui/InLevelUi.h"
#include "ui/TopBarPanel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class ComfortButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::ResetRunWide();
        SaveManager::CheckSaves();
        Screen::SetSize(540, 960);
        replay.afterReset = [] { InLevelUi::Install(); };
        const Result<void> opened = replay.Open(LevelBuilder::LevelPath(104));
        ASSERT_TRUE(opened.ok()) << opened.error();
        const Result<void> playing = replay.WaitForPlay();
        ASSERT_TRUE(playing.ok()) << playing.error();
        replay.Frames(2);
        comfort = ComfortButtons::instance.Get();
        ASSERT_NE(comfort, nullptr);
    }
    void TearDown() override
    {
        InLevelUi::Uninstall();
        support::ResetRunWide();
    }

    // A finger's tap on the button, where the screen draws it; then the frames the answer takes.
    void Press(const Ref<Button>& button, int frames = 60)
    {
        ASSERT_NE(button.Get(), nullptr);
        const Rect r = static_cast<RectTransform&>(button->transform()).WorldRect();
        const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        ASSERT_TRUE(centre.x > 0.0f && centre.y > 0.0f && centre.x < float(Screen::width) && centre.y < float(Screen::height))
            << button->gameObject().name << " is off the screen";
        replay.Press(centre);
        replay.Release();
        replay.RunUntil([] { return !LevelReplay::Cube()->IsCubeRotating(); }, 3.0f);
        replay.Frames(frames);
    }

    // Where each tile is drawn now (screen pixels), by its face object.
    static std::map<const GameObject*, Vector2> TilesOnScreen()
    {
        std::map<const GameObject*, Vector2> at;
        const Camera* cam = LevelReplay::MainCamera();
        for (const GameObject* face : GameObject::FindGameObjectsWithTag("Face")) {
            const Vector3 s = cam->WorldToScreenPoint(face->transform().position());
            at[face] = Vector2(s.x, s.y);
        }
        return at;
    }
    static float LargestMove(const std::map<const GameObject*, Vector2>& a, const std::map<const GameObject*, Vector2>& b)
    {
        float most = 0.0f;
        for (const auto& [face, p] : a)
            if (auto it = b.find(face); it != b.end())
                most = std::max(most, glm::length(it->second - p));
        return most;
    }

    static std::string Bubble()
    {
        const CalloutPanel* panel = CalloutPanel::instance.Get();
        if (panel == nullptr || panel->content.Get() == nullptr || !panel->content->activeInHierarchy())
            return "";
        return panel->message->text;
    }
    static std::string TwistCounter()
    {
        const TopBarPanel* bar = FindObjectOfType<TopBarPanel>(true);
        return bar != nullptr && bar->twistAmount.Get() != nullptr ? bar->twistAmount->text : "";
    }
    // A button drawn greyed out: the press animation's colour carries no saturation.
    static bool Greyed(const Ref<Button>& b)
    {
        const Graphic* g = b->gameObject().GetComponent<Graphic>();
        return g != nullptr && g->saturation < 0.5f;
    }

    LevelReplay replay;
    ComfortButtons* comfort = nullptr;
};

TEST_F(ComfortButtonsTest, UndoPutsTheTwistedTilesBackWhereTheyWereDrawnAndThenGreysOut)
{
    replay.Frames(10);
    EXPECT_TRUE(Greyed(comfort->undoButton)) << "undo offered before any twist";
    const auto before = TilesOnScreen();
    ASSERT_TRUE(replay.Twist({CubeFace::Front, 1, 0}, {CubeFace::Front, 0, 0}).ok());
    replay.Frames(10);
    EXPECT_GT(LargestMove(before, TilesOnScreen()), 40.0f) << "the twist moved no tile on the screen";
    EXPECT_FALSE(Greyed(comfort->undoButton));
    EXPECT_EQ(TwistCounter().substr(0, 1), "1");

    Press(comfort->undoButton);
    EXPECT_LT(LargestMove(before, TilesOnScreen()), 2.0f) << "the tiles are not back where they were drawn";
    // An undo is a twist of its own for the counter and the challenges.
    EXPECT_EQ(TwistCounter().substr(0, 1), "2");
    EXPECT_TRUE(Greyed(comfort->undoButton)) << "nothing is left to undo";
    // A press on the greyed button changes nothing.
    Press(comfort->undoButton);
    EXPECT_EQ(TwistCounter().substr(0, 1), "2");
    EXPECT_LT(LargestMove(before, TilesOnScreen()), 2.0f);
}

TEST_F(ComfortButtonsTest, RecentreTurnsThePlanetToTheSameViewOfTheAstronautHoweverItWasTurned)
{
    Press(comfort->recentreButton, 120);
    const auto recentred = TilesOnScreen();
    // The view shows the astronaut's tile from the front.
    const GameObject* astronautTile = replay.FaceAt(*replay.AstronautPlace());
    ASSERT_NE(astronautTile, nullptr);
    const Camera* cam = LevelReplay::MainCamera();
    EXPECT_GT(glm::dot(astronautTile->transform().up(),
                       Vec3::Normalized(cam->transform().position() - astronautTile->transform().position())),
              0.3f);

    const Vector2 start = replay.EmptyScreenPoint();
    const Vector2 direction = start.x < float(Screen::width) * 0.5f ? Vector2(1, 0) : Vector2(-1, 0);
    replay.Press(start);
    for (int i = 1; i <= 20; ++i)
        replay.MoveTo(start + direction * (200.0f * float(i) / 20.0f));
    replay.Release();
    replay.Frames(30);
    ASSERT_GT(LargestMove(recentred, TilesOnScreen()), 40.0f) << "the drag did not turn the planet";

    Press(comfort->recentreButton, 120);
    EXPECT_LT(LargestMove(recentred, TilesOnScreen()), 2.0f) << "the planet did not come back to the same view";
}

TEST_F(ComfortButtonsTest, TheHintShowsTheNextTwistAndAfterAWrongTurnTheUndosBack)
{
    const Vector2 firstTile = replay.ScreenPoint(*replay.FaceAt({CubeFace::Front, 1, 0}));
    Press(comfort->hintButton, 20);
    EXPECT_EQ(Bubble(), "Hint: swipe the way the hand shows");
    const GameObject* hand = GameObject::Find("TutorialHand");
    ASSERT_TRUE(hand != nullptr && hand->activeInHierarchy()) << "no hand on the planet";
    // The hand acts out the first twist of the stored solution: it starts on that tile.
    const Camera* cam = LevelReplay::MainCamera();
    float nearest = 1e9f;
    for (int i = 0; i < 120; ++i) {
        const Vector3 tip = cam->WorldToScreenPoint(hand->GetComponent<TutorialHand>()->FingerTip());
        nearest = std::min(nearest, glm::length(Vector2(tip.x, tip.y) - firstTile));
        replay.Frame();
    }
    EXPECT_LT(nearest, 60.0f) << "the hand never came near the next twist's tile";

    // A twist the solution does not make: the hint now tells the way back.
    ASSERT_TRUE(replay.Twist({CubeFace::Up, 0, 0}, {CubeFace::Up, 0, 1}).ok());
    Press(comfort->hintButton, 20);
    EXPECT_EQ(Bubble(), "Hint: undo 1 twist to get back on the way");
    float largest = 1.0f;
    for (int i = 0; i < 30; ++i) {
        largest = std::max(largest, comfort->undoButton->transform().localScale.x);
        replay.Frame();
    }
    EXPECT_GT(largest, 1.05f) << "the undo button does not pulse";
    Press(comfort->undoButton);
    Press(comfort->hintButton, 20);
    EXPECT_EQ(Bubble(), "Hint: swipe the way the hand shows") << "back on the way after the undo";
}

}  // namespace
