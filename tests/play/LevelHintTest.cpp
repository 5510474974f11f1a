// The hint: the next action of the stored solution while the player's twists follow it, and
// the undos that lead back once they have left it; any swipe turning the same layer the same way
// follows the solution, and walks are done by standing on their tiles.
#include "tests/play/PlayFixtures.h"

#include "platform/input/Input.h"
#include "play/CubeMotion.h"
#include "play/LevelHint.h"
#include "play/PlayerInput.h"
#include "play/TutorialHand.h"

using playfixtures::LevelTest;
// The level fixture under the name of what these tests cover.
using LevelHintTest = LevelTest;

namespace {
LevelHint& Hint() { return *LevelHint::instance; }

// The hint on show acts out a swipe from `from` onto `to`, or a tap on `from`.
void ExpectHand(LevelReplay& replay, TutorialHand::Gesture gesture, const TileRef& from, const std::optional<TileRef>& to)
{
    ASSERT_NE(Hint().Shown(), nullptr);
    const TutorialHand* hand = Hint().Shown()->GetComponentInChildren<TutorialHand>();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->gesture, gesture);
    EXPECT_EQ(hand->from.Get(), replay.FaceAt(from));
    if (to) {
        EXPECT_EQ(hand->to.Get(), replay.FaceAt(*to));
    }
}
}  // namespace

TEST_F(LevelHintTest, AHintShowsTheNextActionOfTheSolutionAndTheUndosBackOnceOffIt)
{
    OpenAndPlay(playfixtures::oneTwist);
    const TileRef a{CubeFace::Front, 0, 1}, b{CubeFace::Front, 1, 1};
    Hint().Show();
    EXPECT_EQ(Hint().Words(), "Hint: swipe the way the hand shows");
    ExpectHand(replay, TutorialHand::Gesture::Swipe, a, b);

    // Off the solution: a twist of another layer; the hint now offers the undo.
    ASSERT_TRUE(replay.Twist({CubeFace::Up, 0, 0}, {CubeFace::Up, 0, 1}).ok());
    EXPECT_EQ(Hint().Shown(), nullptr) << "a twist puts the hint away";
    EXPECT_FALSE(Hint().OnPath());
    Hint().Show();
    EXPECT_EQ(Hint().NextAction().advice, LevelHint::Advice::Undo);
    EXPECT_EQ(Hint().Words(), "Hint: undo 1 twist to get back on the way");
    Controller().Undo();
    ASSERT_TRUE(replay.RunUntil([] { return !LevelReplay::Cube()->IsCubeRotating(); }, 2.0f));
    EXPECT_TRUE(Hint().OnPath());
    EXPECT_EQ(Hint().NextAction().advice, LevelHint::Advice::Twist);

    // Another swipe along the same column, the same way down, is the solution's twist.
    ASSERT_TRUE(replay.Twist(b, {CubeFace::Front, 2, 1}).ok());
    EXPECT_TRUE(Hint().OnPath());
    Hint().Show();
    EXPECT_EQ(Hint().Words(), "Hint: tap the tile the hand shows");
    ExpectHand(replay, TutorialHand::Gesture::Tap, {CubeFace::Front, 1, 2}, std::nullopt);
    ASSERT_TRUE(replay.Walk({CubeFace::Front, 1, 2}).ok());
    replay.Frame();
    EXPECT_EQ(Hint().NextAction().advice, LevelHint::Advice::Walk);
    EXPECT_EQ(Hint().NextAction().tile, (TileRef{CubeFace::Right, 1, 1}));
    // The hint changes nothing of the grading: two twists and an undo count three.
    EXPECT_EQ(Controller().twistsUsed, 3);
}

TEST_F(LevelHintTest, ArrowKeysTurnThePlanetWhileRotationIsAllowed)
{
    for (bool blockRot : {false, true}) {
        SCOPED_TRACE(blockRot);
        OpenAndPlay(playfixtures::oneTwist);
        PlayerInput::instance->blockRot = blockRot;
        const Quaternion before = LevelReplay::Cube()->transform().rotation();
        Input::SetKey(KeyCode::LeftArrow, true);
        replay.Frames(20);
        Input::SetKey(KeyCode::LeftArrow, false);
        replay.Frame();
        const float turned = Rotation::Angle(before, LevelReplay::Cube()->transform().rotation());
        if (blockRot)
            EXPECT_LT(turned, 0.01f);
        else
            EXPECT_GT(turned, 20.0f);
    }
}
