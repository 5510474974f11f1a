// Scroll views dragged through the input module, page snapping and the endless wrap.
#include "platform/ui/HorizontalScrollSnap.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIInfiniteScroll.h"
#include "tests/platform/ui/UIFixture.h"

#include <vector>

namespace {

// Drives scroll views with simulated mouse frames. MakeVerticalList builds the scene and Drag
// feeds it input, so the list has to exist first. The view is 300 high and the content 900, which
// leaves 600 to scroll: the content's anchored y is 0 at the top of the list and 600 at the
// bottom.
class ScrollTest : public support::UITest {
protected:
    // A full-screen view with a 400-wide, 900-tall content pinned to its top.
    ScrollRect& MakeVerticalList()
    {
        Canvas& canvas = MakeCanvas();
        MakeEventSystem();
        RectTransform& view = MakeRect("view", canvas.transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        // Gives the pointer something to hit; the content has no graphic of its own, so without
        // this a drag on an empty list would find no target.
        view.gameObject().AddComponent<Image>();
        view.gameObject().AddComponent<RectMask2D>();
        RectTransform& content = MakeRect("content", view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 900}});
        ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();
        scroll.content = &content;
        scroll.horizontal = false;
        return scroll;
    }

    // Presses at from, moves in equal steps of one frame each and releases at to. The last step
    // already reaches to, so the release adds no movement. Fewer steps over the same distance mean
    // a faster drag. steps must be at least 1, or the pointer would jump on release.
    static void Drag(const Vector2& from, const Vector2& to, int steps)
    {
        MouseFrame(from, true);
        for (int i = 1; i <= steps; ++i)
            MouseFrame(from + (to - from) * (float(i) / float(steps)), true);
        MouseFrame(to, false);
    }
};

TEST_F(ScrollTest, DragMovesContentAndClampedStopsAtTheEnds)
{
    ScrollRect& scroll = MakeVerticalList();
    scroll.movementType = ScrollRect::MovementType::Clamped;
    scroll.inertia = false;
    Frame();
    Drag({200, 100}, {200, 250}, 5);
    // The content follows the pointer one to one, and the 150 covered is a quarter of the range,
    // so the normalized position falls from 1 to 0.75.
    EXPECT_NEAR(scroll.content->anchoredPosition().y, 150.0f, 1e-3f);
    EXPECT_NEAR(scroll.normalizedPosition().y, 1.0f - 150.0f / 600.0f, 1e-3f);
    // Far past the bottom of the list: it stops with the last row at the bottom of the view.
    Drag({200, 20}, {200, 290}, 3);
    Drag({200, 20}, {200, 290}, 3);
    Drag({200, 20}, {200, 290}, 3);
    // Three drags of 270 on top of the first 150 add up to 960, well past the limit of 600. The
    // three back again exceed it as well.
    EXPECT_NEAR(scroll.content->anchoredPosition().y, 600.0f, 1e-3f);
    EXPECT_NEAR(scroll.normalizedPosition().y, 0.0f, 1e-3f);
    // And never above its top.
    Drag({200, 290}, {200, 20}, 3);
    Drag({200, 290}, {200, 20}, 3);
    Drag({200, 290}, {200, 20}, 3);
    EXPECT_NEAR(scroll.content->anchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(ScrollTest, ElasticSpringsBackAndInertiaGlidesOn)
{
    // movementType and inertia keep their defaults here, as the test relies on both the spring and
    // the glide.
    ScrollRect& scroll = MakeVerticalList();
    Frame();
    Drag({200, 250}, {200, 100}, 4);  // pulls the top edge down past the view
    EXPECT_LT(scroll.content->anchoredPosition().y, 0.0f);
    EXPECT_GT(scroll.content->anchoredPosition().y, -150.0f);  // rubber-banded, not 1:1
    Frames(60);
    EXPECT_NEAR(scroll.content->anchoredPosition().y, 0.0f, 0.5f);

    // A quick fling upwards keeps moving after the release, then slows to a stop.
    Drag({200, 50}, {200, 170}, 2);
    // Taken right after the release, so any further movement comes from inertia and not from the
    // pointer.
    const float released = scroll.content->anchoredPosition().y;
    Frames(5);
    EXPECT_GT(scroll.content->anchoredPosition().y, released + 1.0f);
    Frames(600);
    // Exact equality on purpose: the velocity has to be set to zero in the end, not just fade
    // towards it.
    EXPECT_EQ(scroll.velocity, Vector2(0.0f));
    EXPECT_LE(scroll.content->anchoredPosition().y, 600.5f);
}

TEST_F(ScrollTest, ButtonInsideAScrollViewIsNotClickedByADrag)
{
    ScrollRect& scroll = MakeVerticalList();
    scroll.inertia = false;  // the row stays in view after the drag
    Button& row = MakeButton("row", *scroll.content, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {300, 100}});
    int clicks = 0;
    row.onClick.AddListener([&clicks] { ++clicks; });
    Frame();
    const Vector2 center = CenterOf("row");
    // The row travels with the pointer, so press and release both land on it. It is the drag alone
    // that must keep this from counting as a click.
    Drag(center, center + Vector2(0, 60), 3);
    EXPECT_EQ(clicks, 0);
    Frames(120);
    // The centre is looked up again because the row has moved with the content.
    Tap(CenterOf("row"));
    EXPECT_EQ(clicks, 1);
}

// Four pages in a view 400 wide, opened on page 1. The listeners record the events in order, so
// tests can check that none is missing or doubled.
class ScrollSnapTest : public support::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        Canvas& canvas = MakeCanvas();
        MakeEventSystem();
        RectTransform& view = MakeRect("pages", canvas.transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        view.gameObject().AddComponent<Image>();
        RectTransform& content = MakeRect("content", view);
        for (int i = 0; i < 4; ++i)
            MakeRect("page" + std::to_string(i), content);
        ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();
        scroll.content = &content;
        snap = &view.gameObject().AddComponent<HorizontalScrollSnap>();
        // Set before the first Frame, which applies the starting page. The listeners below are
        // attached by then too, and the tests expect no change event for that first placement.
        snap->startingScreen = 1;
        snap->OnSelectionPageChangedEvent.AddListener([this](int page) { changes.push_back(page); });
        snap->OnSelectionChangeEndEvent.AddListener([this](int page) { ends.push_back(page); });
        Frame();
    }
    // Page n rests at -400 * n, since turning to a later page moves the content left.
    float ContentX() const
    {
        return dynamic_cast<RectTransform*>(GameObject::Find("content")->GetComponent<RectTransform>())->anchoredPosition().x;
    }
    // Two moves between press and release, with no frames afterwards; callers run Frames to let
    // the page settle.
    static void Swipe(float fromX, float toX)
    {
        MouseFrame({fromX, 150}, true);
        MouseFrame({(fromX + toX) * 0.5f, 150}, true);
        MouseFrame({toX, 150}, true);
        MouseFrame({toX, 150}, false);
    }

    HorizontalScrollSnap* snap = nullptr;
    std::vector<int> changes;
    std::vector<int> ends;
};

TEST_F(ScrollSnapTest, PagesAreLaidOutAtTheViewWidthAndStartAtTheStartingScreen)
{
    EXPECT_EQ(snap->pageCount(), 4);
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_NEAR(ContentX(), -400.0f, 1e-3f);
    const Rect page2 = dynamic_cast<RectTransform&>(GameObject::Find("page2")->transform()).WorldRect();
    EXPECT_NEAR(page2.x, 400.0f, 1e-3f);  // one page to the right of the screen
    EXPECT_NEAR(page2.width, 400.0f, 1e-3f);
    EXPECT_NEAR(page2.height, 300.0f, 1e-3f);
}

TEST_F(ScrollSnapTest, SwipesTurnOnePageAndShortDragsSettleBack)
{
    Swipe(300, 150);  // 150 to the left: the next page
    // The page number changes on release, before the content has glided into place.
    EXPECT_EQ(snap->CurrentPage(), 2);
    Frames(120);
    EXPECT_NEAR(ContentX(), -800.0f, 1e-3f);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(ends, (std::vector<int>{2}));

    // A drag of 60 falls short of turning the page while the 150 above was enough. Settling back
    // adds no entry to changes, as the final check shows.
    Swipe(150, 210);  // a short drag back: stays
    Frames(120);
    EXPECT_EQ(snap->CurrentPage(), 2);
    EXPECT_NEAR(ContentX(), -800.0f, 1e-3f);

    Swipe(100, 350);  // to the right: the previous page
    Frames(120);
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
}

TEST_F(ScrollSnapTest, GoToScreenGlidesAndClampsToThePages)
{
    snap->GoToScreen(3);
    Frame();
    EXPECT_TRUE(snap->isMoving());
    // After one frame the content must be strictly between page 1 at -400 and page 3 at -1200, so
    // it neither stays put nor jumps.
    const float midway = ContentX();
    EXPECT_LT(midway, -400.0f);
    EXPECT_GT(midway, -1200.0f);
    Frames(120);
    EXPECT_FALSE(snap->isMoving());
    EXPECT_NEAR(ContentX(), -1200.0f, 1e-3f);
    snap->NextScreen();  // already the last page
    EXPECT_EQ(snap->CurrentPage(), 3);
    // An index below zero ends at the first page. The NextScreen before it had nowhere to go and
    // so leaves no entry in changes.
    snap->GoToScreen(-5);
    EXPECT_EQ(snap->CurrentPage(), 0);
    EXPECT_EQ(changes, (std::vector<int>{3, 0}));
}

TEST_F(ScrollTest, EndlessScrollWrapsItemsAroundTheView)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& view = MakeRect("carousel", canvas.transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    RectTransform& content = MakeRect("cards", view, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    std::vector<RectTransform*> cards;
    for (int i = 0; i < 5; ++i)
        cards.push_back(&MakeRect("card", content, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100.0f * float(i)}, {80, 80}}));
    ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.content = &content;
    scroll.horizontal = false;
    UIInfiniteScroll& loop = view.gameObject().AddComponent<UIInfiniteScroll>();
    // Set before the first Frame so that setup waits for the explicit Init call, made once the
    // cards are in place.
    loop.InitByUser = true;
    Frame();
    loop.Init();
    // Five cards at a spacing of 100. The loop includes the gap from the last card back to the
    // first, so it is longer than the 480 the cards cover.
    EXPECT_NEAR(loop.loopLength(), 500.0f, 1e-3f);
    // Init has to lift the scroll limits, or the content would stop at its ends.
    EXPECT_EQ(scroll.movementType, ScrollRect::MovementType::Unrestricted);
    Frame();
    // Cards 3 and 4 sat more than half a loop above the centre: they moved below.
    EXPECT_NEAR(cards[3]->anchoredPosition().y, -200.0f, 1e-3f);
    EXPECT_NEAR(cards[4]->anchoredPosition().y, -100.0f, 1e-3f);
    EXPECT_NEAR(cards[2]->anchoredPosition().y, 200.0f, 1e-3f);
    // Scrolling the content down by three cards wraps the bottom ones to the top.
    content.SetAnchoredPosition(Vector2(0, -300));
    Frame();
    for (RectTransform* card : cards) {
        // The card's height relative to the centre of the view, with the content at -300. Card 0
        // would be at -300 and wraps by 500 to 200; each card has to end within half a loop of the
        // centre.
        const float y = card->anchoredPosition().y - 300.0f;
        EXPECT_LE(y, 250.0f);
        EXPECT_GE(y, -250.0f);
    }
}

}  // namespace
