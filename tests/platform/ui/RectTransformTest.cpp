// Anchors, pivot, anchored position and size to on-screen rectangles; canvas scaling.
#include "tests/platform/ui/UIFixture.h"

namespace {

// Checks all four values even when one fails, so a failure shows whether position, size or both
// are off. Callers that loop over cases add a SCOPED_TRACE, since the reported line is in here.
void ExpectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The spec lists the lower anchor, upper anchor, pivot, anchored position and size delta, in that
// order. Expected rectangles have their origin at the bottom left with y pointing up.
struct PlacementCase {
    const char* name;
    support::RectSpec spec;
    Rect expected;  // screen rectangle inside a 400x300 parent filling the screen
};

// Size is the span between the anchors plus the size delta: the stretched box is 400 - 20 = 380
// wide. The pivot then lands on the anchor point plus the anchored position. For the bottom-right
// box that is (395, 5), and as its pivot is its own lower right corner, the left edge is 395 - 30
// = 365.
const PlacementCase placementCases[] = {
    {"centred box", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {150, 125, 100, 50}},
    {"centred box moved", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, -10}, {100, 50}}, {170, 115, 100, 50}},
    {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, {10, 10, 380, 280}},
    {"top-left corner", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 20}}, {10, 270, 50, 20}},
    {"bottom-right corner", {{1, 0}, {1, 0}, {1, 0}, {-5, 5}, {30, 30}}, {365, 5, 30, 30}},
    {"pivot at corner of centred anchor", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {40, 40}}, {200, 150, 40, 40}},
    {"horizontal stretch", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-40, 60}}, {20, 120, 360, 60}},
    {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}}, {0, 220, 400, 80}},
    {"lower half", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 400, 150}},
};

class RectTransformTest : public support::UITest {};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle)
{
    Canvas& canvas = MakeCanvas();
    for (const PlacementCase& c : placementCases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = MakeRect(c.name, canvas.transform(), c.spec);
        ExpectRect(rt.WorldRect(), c.expected);
        const auto corners = rt.GetWorldCorners();
        EXPECT_NEAR(corners[0].x, c.expected.x, 1e-3f);                      // bottom-left first
        EXPECT_NEAR(corners[2].y, c.expected.y + c.expected.height, 1e-3f);  // then round to top-right
        // Placing the rectangle must not alter the values it was placed with.
        EXPECT_NEAR(rt.anchoredPosition().x, c.spec.anchoredPosition.x, 1e-4f);
        EXPECT_NEAR(rt.anchoredPosition().y, c.spec.anchoredPosition.y, 1e-4f);
    }
}

TEST_F(RectTransformTest, OffsetsMoveEdgesRelativeToAnchors)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& rt = MakeRect("panel", canvas.transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    rt.SetOffsetMin(Vector2(40, 40));
    // Setting one edge must leave the other where it was: the left edge stays at 40 while the
    // right one moves to 390.
    rt.SetOffsetMax(Vector2(-10, -20));
    ExpectRect(rt.WorldRect(), {40, 40, 350, 240});
    EXPECT_NEAR(rt.offsetMin().x, 40.0f, 1e-4f);
    EXPECT_NEAR(rt.offsetMax().y, -20.0f, 1e-4f);
    // The size delta is the upper offset minus the lower one, -10 - 40 = -50, so the width is 400
    // - 50 = 350.
    EXPECT_NEAR(rt.sizeDelta().x, -50.0f, 1e-4f);

    // The same offsets on a pivot-at-corner box.
    RectTransform& icon = MakeRect("icon", canvas.transform(), {{0, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 0}});
    icon.SetOffsetMin(Vector2(10, 20));
    icon.SetOffsetMax(Vector2(-10, 5));
    // A positive upper offset reaches beyond the parent: the top is at 305, which makes the height
    // 285.
    ExpectRect(icon.WorldRect(), {10, 20, 380, 285});
}

TEST_F(RectTransformTest, ChildrenFollowWhenTheParentResizes)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("panel", canvas.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    RectTransform& corner = MakeRect("corner", panel, {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 20}});
    RectTransform& fill = MakeRect("fill", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}});
    // The panel's upper right corner is at (300, 200). The child's pivot sits 5 inside it, and 20
    // more leads to its lower left corner.
    ExpectRect(corner.WorldRect(), {275, 175, 20, 20});

    // The panel grows around its centre, so its upper right corner moves by 50 both ways. corner
    // moves along at the same size, while fill grows with the panel.
    panel.SetSizeDelta(Vector2(300, 200));
    ExpectRect(corner.WorldRect(), {325, 225, 20, 20});
    ExpectRect(fill.WorldRect(), {55, 55, 290, 190});
    EXPECT_NEAR(corner.anchoredPosition().x, -5.0f, 1e-4f);
}

TEST_F(RectTransformTest, MovingTheTransformDirectlyUpdatesTheAnchoredPosition)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& a = MakeRect("a", canvas.transform(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 50}, {20, 20}});
    RectTransform& b = MakeRect("b", canvas.transform(), {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {20, 20}});
    // The anchor is the canvas's lower left corner at the world origin, so the new position and
    // the anchored position are the same numbers.
    a.SetPosition(Vector3(100, 80, 0));
    EXPECT_NEAR(a.anchoredPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(a.anchoredPosition().y, 80.0f, 1e-3f);

    // Re-parenting keeps the place on screen; the anchored position is re-measured.
    const Rect before = b.WorldRect();
    // Passing true keeps the world position. The anchors stay at (1, 1) but now refer to a's upper
    // right corner, hence the new anchored position.
    b.SetParent(&a, true);
    ExpectRect(b.WorldRect(), before);
    EXPECT_NEAR(b.anchoredPosition().x, 240.0f, 1e-3f);  // 250 right of a's pivot, 10 of it a's half width
}

TEST_F(RectTransformTest, RotatedAndScaledRectanglesHitInTheirOwnSpace)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& bar = MakeRect("bar", canvas.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20}});
    bar.SetLocalEulerAngles(Vector3(0, 0, 90));
    // Turned by 90 degrees, the bar covers x from 190 to 210 and y from 50 to 250. The second
    // point would lie inside if the rotation were ignored.
    EXPECT_TRUE(bar.ContainsWorldPoint(Vector3(200, 240, 0)));
    EXPECT_FALSE(bar.ContainsWorldPoint(Vector3(290, 150, 0)));
    // The scale acts on the bar's own x axis, which now points up, so its vertical reach shrinks
    // from 100 to 50 and its top drops to 200.
    bar.localScale = Vector3(0.5f, 1.0f, 1.0f);
    EXPECT_FALSE(bar.ContainsWorldPoint(Vector3(200, 240, 0)));
    EXPECT_TRUE(bar.ContainsWorldPoint(Vector3(200, 190, 0)));
}

struct ScaleCase {
    const char* name;
    int width, height;
    Canvas::ScreenMatchMode mode;
    float expectedScale;
};

const ScaleCase scaleCases[] = {
    {"phone at half the reference", 540, 960, Canvas::ScreenMatchMode::Expand, 0.5f},
    {"landscape window fits the reference height", 1920, 1080, Canvas::ScreenMatchMode::Expand, 0.5625f},
    {"landscape window filled", 1920, 1080, Canvas::ScreenMatchMode::Shrink, 1.7777778f},
    {"blend in log space", 2160, 960, Canvas::ScreenMatchMode::MatchWidthOrHeight, 1.0f},
};

TEST_F(RectTransformTest, ScreenCanvasScalesFromTheReferenceResolution)
{
    for (const ScaleCase& c : scaleCases) {
        SCOPED_TRACE(c.name);
        // The window size has to be set before UpdateScreenRect, which derives the scale from it.
        Screen::SetSize(c.width, c.height);
        GameObject& go = GameObject::Create(c.name);
        go.UseTransform<RectTransform>();
        Canvas& canvas = go.AddComponent<Canvas>();
        canvas.screenMatchMode = c.mode;
        // Matters to the blended case alone; the Expand and Shrink results do not depend on it.
        canvas.matchWidthOrHeight = 0.5f;
        canvas.UpdateScreenRect();
        EXPECT_NEAR(canvas.scaleFactor(), c.expectedScale, 1e-4f);
        // A full-screen child covers the window exactly, whatever the scale.
        RectTransform& full =
            MakeRect(std::string(c.name) + "/full", go.transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        // The child is measured in canvas units, so scaling has to cancel out: at 0.5, a window
        // 540 wide is 1080 units.
        ExpectRect(full.WorldRect(), Rect{0, 0, float(c.width), float(c.height)});
        // A 100-unit box shows at 100 x scale pixels.
        RectTransform& box = MakeRect(std::string(c.name) + "/box", go.transform());
        EXPECT_NEAR(box.WorldRect().width, 100.0f * c.expectedScale, 1e-2f);
    }
}

TEST_F(RectTransformTest, CanvasFollowsTheWindowEachFrame)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& topRight = MakeRect("tr", canvas.transform(), {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}});
    Screen::SetSize(800, 600);
    // The new size reaches the canvas through the frame update, with no direct call to
    // UpdateScreenRect. The box stays 10 wide, so this canvas keeps a scale of 1.
    Frame();
    ExpectRect(topRight.WorldRect(), {790, 590, 10, 10});
}

}  // namespace
