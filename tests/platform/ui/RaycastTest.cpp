// Which UI object a pointer hits: topmost first across siblings and canvases, and the ways a
// graphic drops out of the ray cast (raycastTarget, CanvasGroup, masks, inactive objects).
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "tests/platform/ui/UIFixture.h"

#include <string>
#include <vector>

namespace {

// Tests build overlapping images on a 400x300 screen and compare the names found at a point.
// NamesAt keeps the order of UI::Raycast, with the topmost hit first, so comparing whole vectors
// checks both which objects are hit and how they are stacked.
class RaycastTest : public support::UITest {
protected:
    static std::vector<std::string> NamesAt(const Vector2& p)
    {
        std::vector<std::string> names;
        for (const RaycastResult& r : UI::Raycast(p))
            names.push_back(r.gameObject->name);
        return names;
    }
};

TEST_F(RaycastTest, LaterSiblingsAndChildrenAreOnTop)
{
    Canvas& canvas = MakeCanvas();
    Image& back = MakeImage("back", canvas.transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    MakeImage("child", back.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    MakeImage("front", canvas.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {100, 100}});
    // child covers x from 150 to 250 and front from 180 to 280, so both contain 200. At 160 front
    // is missing, and at (5, 5) just the full-screen back remains.
    EXPECT_EQ(NamesAt({200, 150}), (std::vector<std::string>{"front", "child", "back"}));
    EXPECT_EQ(NamesAt({160, 150}), (std::vector<std::string>{"child", "back"}));
    EXPECT_EQ(NamesAt({5, 5}), (std::vector<std::string>{"back"}));
    // Moving the child last among its siblings changes nothing across parents.
    back.transform().SetAsLastSibling();
    // back now comes after front and takes its child along, so the whole subtree is hit before
    // front.
    EXPECT_EQ(NamesAt({200, 150}), (std::vector<std::string>{"child", "back", "front"}));
}

// Canvases and images are created in orders that differ from the sorting order, so neither
// creation order could produce the expected result.
TEST_F(RaycastTest, HigherSortingOrderCanvasIsHitFirst)
{
    Canvas& low = MakeCanvas("low", 0);
    Canvas& high = MakeCanvas("high", 5);
    Canvas& middle = MakeCanvas("middle", 2);
    MakeImage("on-high", high.transform());
    MakeImage("on-low", low.transform());
    MakeImage("on-middle", middle.transform());
    EXPECT_EQ(NamesAt({200, 150}), (std::vector<std::string>{"on-high", "on-middle", "on-low"}));
    // Disabling the Canvas component is enough to drop its images; the object itself stays active.
    high.SetEnabled(false);
    EXPECT_EQ(NamesAt({200, 150}), (std::vector<std::string>{"on-middle", "on-low"}));
}

// A change applied to a scene in which top lies inside group and both cover bottom. The lambdas
// capture nothing, which lets them convert to a plain function pointer. topHit false means that
// the pointer must reach bottom instead.
struct ExclusionCase {
    const char* name;
    void (*apply)(GameObject& top, GameObject& group);
    bool topHit;
};

// Of the CanvasGroup settings tried on the parent, blocksRaycasts = false is the one that lets
// rays through. Zero alpha and interactable = false change other things and leave top in the way.
const ExclusionCase exclusionCases[] = {
    {"nothing excluded", [](GameObject&, GameObject&) {}, true},
    {"raycastTarget off", [](GameObject& top, GameObject&) { top.GetComponent<Image>()->raycastTarget = false; }, false},
    {"inactive object", [](GameObject& top, GameObject&) { top.SetActive(false); }, false},
    {"graphic disabled", [](GameObject& top, GameObject&) { top.GetComponent<Image>()->SetEnabled(false); }, false},
    {"group lets rays through", [](GameObject&, GameObject& group) { group.AddComponent<CanvasGroup>().blocksRaycasts = false; },
     false},
    {"group only fades", [](GameObject&, GameObject& group) { group.AddComponent<CanvasGroup>().alpha = 0.0f; }, true},
    {"group not interactable still blocks",
     [](GameObject&, GameObject& group) { group.AddComponent<CanvasGroup>().interactable = false; }, true},
    {"inner group ignores the parent's",
     [](GameObject& top, GameObject& group) {
         group.AddComponent<CanvasGroup>().blocksRaycasts = false;
         // Both groups are needed: the outer one would let the ray through, and the inner one cuts
         // top off from that setting, so top blocks again.
         top.AddComponent<CanvasGroup>().ignoreParentGroups = true;
     },
     true},
};

TEST_F(RaycastTest, ExcludedGraphicsLetThePointerThrough)
{
    for (const ExclusionCase& c : exclusionCases) {
        SCOPED_TRACE(c.name);
        // Each case alters its scene and reuses the same object names, so it starts from a reset.
        // References from the previous pass must not be used after this.
        Engine::Reset();
        Canvas& canvas = MakeCanvas();
        MakeImage("bottom", canvas.transform());
        RectTransform& group = MakeRect("group", canvas.transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        Image& top = MakeImage("top", group);
        c.apply(top.gameObject(), group.gameObject());
        const auto names = NamesAt({200, 150});
        // Stops here when nothing was hit, because front() on an empty vector is undefined.
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), c.topHit ? "top" : "bottom");
    }
}

TEST_F(RaycastTest, MaskClipsHitsToItsRectangle)
{
    Canvas& canvas = MakeCanvas();
    // Covers x from 150 to 250, while the image inside reaches from 50 to 350. The viewport has no
    // graphic, so it never appears in the results itself.
    RectTransform& viewport =
        MakeRect("viewport", canvas.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    viewport.gameObject().AddComponent<RectMask2D>();
    MakeImage("long", viewport, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 50}});
    EXPECT_EQ(NamesAt({200, 150}), (std::vector<std::string>{"long"}));
    EXPECT_TRUE(NamesAt({300, 150}).empty());  // inside the image, outside the viewport
}

TEST_F(RaycastTest, WorldCanvasIsHitThroughTheCameraRay)
{
    GameObject& go = GameObject::Create("board");
    RectTransform& rt = go.UseTransform<RectTransform>();
    Canvas& canvas = go.AddComponent<Canvas>();
    canvas.renderMode = RenderMode::WorldSpace;
    // In world space these are world units: the board spans x from -2 to 2 and y from -1 to 1 at z
    // = 10.
    rt.SetSizeDelta(Vector2(4, 2));
    rt.localPosition = Vector3(0, 0, 10);
    MakeImage("panel", rt, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    EXPECT_TRUE(NamesAt({200, 150}).empty());  // no camera yet
    // A camera at the origin looking along +z; one screen pixel is 0.01 units at z = 10.
    UI::SetScreenRayProvider([](const Vector2& s, Vector3& origin, Vector3& direction) {
        origin = Vector3(0.0f);
        // The slope per pixel is 0.001, which over a distance of 10 gives 0.01 units. Pixel (200,
        // 150) looks straight ahead.
        direction = glm::normalize(Vector3((s.x - 200.0f) * 0.001f, (s.y - 150.0f) * 0.001f, 1.0f));
        return true;
    });
    // The right edge is 200 pixels from the middle and the top edge 100, so 390 still hits and 260
    // in y misses.
    EXPECT_EQ(NamesAt({200, 150}), (std::vector<std::string>{"panel"}));
    EXPECT_EQ(NamesAt({390, 150}), (std::vector<std::string>{"panel"}));  // 1.9 units right
    EXPECT_TRUE(NamesAt({200, 260}).empty());                             // 1.1 units up
    // From here on no screen ray is available; the rays below are passed in directly.
    UI::SetScreenRayProvider(nullptr);
    // A pointer with its own ray (the wand) reaches the board without the screen.
    EXPECT_TRUE(UI::RaycastRay(Vector3(3.0f, 0.0f, 0.0f), Vector3(0, 0, 1)).empty());  // passes beside the board
    // The ray runs parallel to z, so the hit keeps the x of its origin.
    const auto hits = UI::RaycastRay(Vector3(1.5f, 0.5f, 0.0f), Vector3(0, 0, 1));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name, "panel");
    EXPECT_NEAR(hits[0].worldPosition.x, 1.5f, 1e-4f);
    // The board lies on the same line but behind the origin, which must not count as a hit.
    EXPECT_TRUE(UI::RaycastRay(Vector3(0, 0, 0), Vector3(0, 0, -1)).empty());  // facing away
}

}  // namespace
