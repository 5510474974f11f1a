// The host's input queue: quick taps and clicks keep a Began frame before their Ended frame,
// ordering survives the hold, the mouse never counts as a touch, a touch screen's first finger
// holds the primary button, and a right-button drag plays two fingers turning about the press point.
#include "platform/host/InputQueue.h"

#include <gtest/gtest.h>

namespace {
class InputQueueTest : public ::testing::Test {
protected:
    // Input is static and outlives the queue, so a button or finger left down would leak into the
    // next test.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    InputQueue queue;
};

TEST_F(InputQueueTest, ATouchThatBeganAndEndedBetweenFramesShowsBeganThenEnded)
{
    queue.TouchDown(0, {10, 20});
    queue.TouchMove(0, {12, 22});
    // The lift is held back because the finger began in this same frame. The move before it is
    // not, so the Began touch already reports (12, 22), and the lift's (14, 24) comes with Ended.
    queue.TouchUp(0, {14, 24});
    queue.ApplyFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(12, 22));
    queue.ApplyFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(14, 24));
    queue.ApplyFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    // Held events are drained once applied; nothing stays queued behind a finished tap.
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(InputQueueTest, AQuickClickIsHeldForOneFrameThenReleased)
{
    queue.MouseButton(0, true, {100, 200});
    // Both events arrive before a frame. Applied together, the press would be over before the game
    // could see the button held, so the release waits for the next frame.
    queue.MouseButton(0, false, {100, 200});
    queue.ApplyFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition, Vector2(100, 200));
    EXPECT_EQ(Input::touchCount(), 0);  // the desktop mouse is not a touch
    queue.ApplyFrame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    queue.ApplyFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputQueueTest, EventsAfterAHeldOneWaitSoOrderIsKept)
{
    queue.Key(KeyCode::Escape, true);
    queue.Key(KeyCode::Escape, false);
    // Space has no conflict of its own, yet it waits behind the held Escape release. Letting it
    // pass would show the game the keys in the wrong order. In the second frame both apply, as
    // they concern different keys.
    queue.Key(KeyCode::Space, true);
    queue.ApplyFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    queue.ApplyFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(InputQueueTest, ANewTouchOnAFingerThatJustEndedWaitsForTheNextFrame)
{
    queue.TouchDown(3, {1, 1});
    queue.ApplyFrame();
    queue.TouchUp(3, {1, 1});
    // A finger can show only one phase per frame, and this one already shows Ended, so its new
    // press is held until the old touch has gone.
    queue.TouchDown(3, {50, 50});
    queue.ApplyFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    queue.ApplyFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 50));
}

TEST_F(InputQueueTest, SeveralFingersKeepTheirIdsAndPhases)
{
    queue.TouchDown(0, {1, 1});
    queue.TouchDown(1, {2, 2});
    queue.ApplyFrame();
    // Finger 0 gets no event in this frame and so turns Stationary, while finger 1 goes from (2,
    // 2) to (5, 2), a delta of (3, 0).
    queue.TouchMove(1, {5, 2});
    queue.ApplyFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(3, 0));
}

TEST_F(InputQueueTest, RightDragTurnsTwoFingersAboutThePressPoint)
{
    const Vector2 pivot(300, 400);
    // The press puts two fingers on a level line, each turnRadius from the pivot, with the first
    // on the left. The line from first to second so starts at angle 0 and is two radii long.
    queue.MouseButton(1, true, pivot);
    queue.ApplyFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_TRUE(Input::GetMouseButton(1));
    // Reads the touches anew at each call, so the same lambda serves every frame checked below.
    auto line = [] { return Input::GetTouch(1).position - Input::GetTouch(0).position; };
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(glm::length(line()), 2.0f * InputQueue::turnRadius, 1e-3f);
    EXPECT_NEAR(std::atan2(line().y, line().x), 0.0f, 1e-5f);

    const float angle = 0.5f;
    // Only the sideways distance turns the pair: half of turnPixelsPerRadian gives 0.5 radians.
    // The 30 pixels upward must change nothing.
    queue.MouseMove(pivot + Vector2(angle * InputQueue::turnPixelsPerRadian, 30));
    queue.ApplyFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(std::atan2(line().y, line().x), angle, 1e-4f);
    const Vector2 mid = (Input::GetTouch(0).position + Input::GetTouch(1).position) * 0.5f;
    // The midpoint stays on the press point, so the gesture is a pure turn with no drag mixed in.
    EXPECT_NEAR(glm::length(mid - pivot), 0.0f, 1e-3f);

    queue.MouseButton(1, false, pivot + Vector2(angle * InputQueue::turnPixelsPerRadian, 30));
    queue.ApplyFrame();
    // Ended fingers are still counted for the frame that reports them, and are gone in the next.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    queue.ApplyFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Switched off, the right button is only a button.
    EXPECT_FALSE(Input::GetMouseButton(0));
    queue.twoFingerTurn = false;
    queue.MouseButton(1, true, pivot);
    queue.ApplyFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(1));
}
TEST_F(InputQueueTest, TheFirstFingerHoldsThePrimaryButtonAndMovesThePointer)
{
    // Id 3 shows that the button follows whichever finger is down first, not the finger numbered
    // 0.
    queue.TouchDown(3, {10, 20});
    queue.TouchUp(3, {10, 20});  // a quick tap: Began, then Ended a frame later
    queue.ApplyFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition, Vector2(10, 20));
    queue.ApplyFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // A second finger does not take the button; the first one's moves are the pointer's.
    queue.TouchDown(0, {50, 60});
    queue.ApplyFrame();
    queue.TouchDown(1, {200, 300});
    queue.TouchMove(0, {55, 66});
    queue.ApplyFrame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Finger 1 also pressed in this frame, at (200, 300), but the pointer stays with the finger
    // that holds the button.
    EXPECT_EQ(Input::mousePosition, Vector2(55, 66));
    queue.TouchUp(1, {200, 300});
    queue.ApplyFrame();
    // Lifting a finger that does not hold the button must not release it.
    EXPECT_TRUE(Input::GetMouseButton(0));
    queue.TouchUp(0, {57, 70});
    queue.ApplyFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The lift carries its own position, so the pointer ends where the finger left the screen, not
    // at its last move.
    EXPECT_EQ(Input::mousePosition, Vector2(57, 70));

    // The right-button turn's first finger presses it too, where that finger is.
    queue.ApplyFrame();
    const Vector2 pivot(300, 400);
    queue.MouseButton(1, true, pivot);
    queue.ApplyFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The pointer goes to the turn's first finger, one radius left of the pivot, and not to where
    // the mouse was pressed.
    EXPECT_EQ(Input::mousePosition, pivot - Vector2(InputQueue::turnRadius, 0));
    queue.MouseButton(1, false, pivot);
    queue.ApplyFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // While the mouse holds the button, a touch leaves it alone.
    queue.ApplyFrame();
    // The mouse takes the button first here, so it alone can release it; the touch that follows
    // neither presses it again nor moves the pointer.
    queue.MouseButton(0, true, {5, 5});
    queue.ApplyFrame();
    queue.TouchDown(0, {90, 90});
    queue.ApplyFrame();
    queue.MouseButton(0, false, {5, 5});
    queue.ApplyFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    queue.TouchUp(0, {90, 90});
    queue.ApplyFrame();
    // The finger never held the button, so its lift causes no second release and leaves the
    // pointer at the mouse's (5, 5).
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition, Vector2(5, 5));
}
}  // namespace
