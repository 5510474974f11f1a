// What stands where on the level's screen, for windows of every shape: a phone in portrait, a
// desktop window in landscape, a narrow 300x900 window and a phone turned on its side. The hint
// bubble covers no tile of the planet nor anything drawn on it (the ship, the astronaut, the
// stars, the decor: what sticks out below the planet is where a bubble under it would sit) and
// stays clear of the top bar and the comfort buttons; the tutorial hand is drawn wholly on the
// screen, its fingertip under neither the bubble nor the top bar; the win card stays on the screen
// and its star burst clear of the top bar.
#include "data/store/SaveManager.h"
#include "mechanics/DeviceBuilders.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/RectTransform.h"
#include "play/GameController.h"
#include "play/LevelBuilder.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"
#include "play/TutorialHand.h"
#include "tests/support/RunWide.h"
#include "ui/CalloutPanel.h"
#include "ui/ComfortButtons.h"
#include "ui/InLevelUi.h"
#include "ui/TopBarPanel.h"
#include "ui/WinPanel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Window {
    const char* name;
    int width, height;
    friend std::ostream& operator<<(std::ostream& out, const Window& w) { return out << w.width << "x" << w.height; }
};

std::string Describe(const Rect& r)
{
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) + " x " +
           std::to_string(int(r.height)) + ")";
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Contains(const Rect& r, const Vector2& p)
{
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

bool OnScreen(const Rect& r)
{
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= float(Screen::width) + 0.5f &&
           r.y + r.height <= float(Screen::height) + 0.5f;
}

Rect ScreenRect(const GameObject& go) { return static_cast<const RectTransform&>(go.transform()).WorldRect(); }

class LayoutTest : public ::testing::TestWithParam<Window> {
protected:
    void SetUp() override
    {
        support::ResetRunWide();
        SaveManager::CheckSaves();
        Screen::SetSize(GetParam().width, GetParam().height);
        // The planets' devices too: some levels here have them.
        replay.afterReset = [] {
            InLevelUi::Install();
            DeviceBuilders::Install();
        };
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
        replay.Frames(30);  // the bubble and the hand have come in
    }

    static Rect TopBar()
    {
        const TopBarPanel* bar = FindObjectOfType<TopBarPanel>(true);
        return bar != nullptr && bar->content.Get() != nullptr ? ScreenRect(*bar->content) : Rect{};
    }

    // The screen rectangles of the tiles the camera sees (around their four corners).
    static std::vector<Rect> VisibleTiles()
    {
        std::vector<Rect> tiles;
        const Camera* cam = LevelReplay::MainCamera();
        for (const GameObject* face : GameObject::FindGameObjectsWithTag("Face")) {
            const Transform& t = face->transform();
            if (glm::dot(t.up(), Vec3::Normalized(cam->transform().position() - t.position())) < 0.2f)
                continue;
            Vector2 lo(1e9f), hi(-1e9f);
            for (float x : {-0.45f, 0.45f})
                for (float z : {-0.45f, 0.45f}) {
                    const Vector3 s = cam->WorldToScreenPoint(t.TransformPoint(Vector3(x, 0.0f, z)));
                    lo = glm::min(lo, Vector2(s.x, s.y));
                    hi = glm::max(hi, Vector2(s.x, s.y));
                }
            tiles.push_back(Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        }
        return tiles;
    }

    // What the planet carries drawn under `r`: the names of the parts with a point of their model
    // there, each once (the planet's cubelets and roads, the ship, the astronaut, the stars).
    static std::vector<std::string> PlanetPartsUnder(const Rect& r)
    {
        std::vector<std::string> under;
        const Camera* cam = LevelReplay::MainCamera();
        for (const GameObject* planet : GameObject::FindGameObjectsWithTag("Cube"))
            for (const MeshFilter* filter : planet->GetComponentsInChildren<MeshFilter>()) {
                if (!filter->sharedMesh || !filter->gameObject().activeInHierarchy())
                    continue;
                for (const Vector3& v : filter->sharedMesh->vertices) {
                    const Vector3 s = cam->WorldToScreenPoint(filter->transform().TransformPoint(v));
                    if (s.z > 0.0f && Contains(r, Vector2(s.x, s.y))) {
                        const Transform* parent = filter->transform().parent();
                        under.push_back((parent != nullptr ? parent->gameObject().name + "/" : "") + filter->gameObject().name);
                        break;
                    }
                }
            }
        return under;
    }

    // The bubble of the step shown now: on the screen, over no tile nor anything on the planet,
    // clear of the bars and buttons.
    void ExpectBubbleClear(const std::string& step)
    {
        SCOPED_TRACE(step);
        const CalloutPanel* callout = CalloutPanel::instance.Get();
        ASSERT_NE(callout, nullptr);
        ASSERT_TRUE(callout->content->activeInHierarchy()) << "no bubble";
        const Rect bubble = ScreenRect(*callout->content);
        EXPECT_TRUE(OnScreen(bubble)) << "bubble " << Describe(bubble);
        for (const Rect& tile : VisibleTiles())
            EXPECT_FALSE(Overlap(bubble, tile)) << "the bubble " << Describe(bubble) << " covers the tile at " << Describe(tile);
        for (const std::string& part : PlanetPartsUnder(bubble))
            ADD_FAILURE() << "the bubble " << Describe(bubble) << " covers " << part;
        EXPECT_FALSE(Overlap(bubble, TopBar())) << "bubble " << Describe(bubble) << ", top bar " << Describe(TopBar());
        if (const ComfortButtons* comfort = ComfortButtons::instance.Get())
            for (const Ref<Button>& b : {comfort->undoButton, comfort->recentreButton, comfort->hintButton}) {
                const Rect r = ScreenRect(b->gameObject());
                EXPECT_FALSE(Overlap(bubble, r))
                    << "bubble " << Describe(bubble) << " over " << b->gameObject().name << " " << Describe(r);
            }
    }

    // The hand of the step shown now: every point of its model on the screen, its fingertip
    // under neither the bubble nor the top bar.
    void ExpectHandInView(const std::string& step)
    {
        SCOPED_TRACE(step);
        const GameObject* found = GameObject::Find("TutorialHand");
        ASSERT_TRUE(found != nullptr && found->activeInHierarchy()) << "no hand";
        const Camera* cam = LevelReplay::MainCamera();
        int outside = 0, points = 0;
        for (const MeshFilter* filter : found->GetComponentsInChildren<MeshFilter>()) {
            if (!filter->sharedMesh)
                continue;
            for (const Vector3& v : filter->sharedMesh->vertices) {
                const Vector3 s = cam->WorldToScreenPoint(filter->transform().TransformPoint(v));
                ++points;
                outside += s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x > float(Screen::width) || s.y > float(Screen::height);
            }
        }
        ASSERT_GT(points, 0);
        EXPECT_EQ(outside, 0) << outside << " of the hand's " << points << " points are off the screen";
        const Vector3 tip = cam->WorldToScreenPoint(found->GetComponent<TutorialHand>()->FingerTip());
        EXPECT_FALSE(Contains(TopBar(), Vector2(tip.x, tip.y))) << "the fingertip is under the top bar";
        const CalloutPanel* callout = CalloutPanel::instance.Get();
        EXPECT_FALSE(Contains(ScreenRect(*callout->content), Vector2(tip.x, tip.y))) << "the fingertip is under the bubble";
    }

    LevelReplay replay;
};

TEST_P(LayoutTest, TheTutorialsBubbleAndHandLeaveThePlanetAndTheButtonsInView)
{
    Play(103);
    ExpectBubbleClear("the drag");
    ExpectHandInView("the drag");
    // Turning the planet by hand (the step's gesture) leads on to the twist and the walk.
    const Vector2 start = replay.EmptyScreenPoint();
    const Vector2 direction = start.x < float(Screen::width) * 0.5f ? Vector2(1, 0) : Vector2(-1, 0);
    replay.Press(start);
    for (int i = 1; i <= 20; ++i)
        replay.MoveTo(start + direction * (320.0f * float(i) / 20.0f));
    replay.Release();
    replay.Frames(30);
    ExpectBubbleClear("the twist");
    ExpectHandInView("the twist");
    const Result<void> twisted = replay.Twist({CubeFace::Up, 0, 0}, {CubeFace::Up, 0, 1});
    ASSERT_TRUE(twisted.ok()) << twisted.error();
    replay.Frames(30);
    ExpectBubbleClear("the walk to the star");
    ExpectHandInView("the walk to the star");
}

// The hint button's bubble on levels whose planet carries something low on the screen: 401's
// rocket and 201's and 301's landing flag stand low on the planet, where a bubble under it sits.
TEST_P(LayoutTest, TheHintsBubbleLeavesWhatStandsOnThePlanetInView)
{
    for (int levelId : {201, 301, 401}) {
        SCOPED_TRACE("level " + std::to_string(levelId));
        Play(levelId);
        const ComfortButtons* comfort = ComfortButtons::instance.Get();
        ASSERT_NE(comfort, nullptr);
        const Rect button = ScreenRect(comfort->hintButton->gameObject());
        replay.Press(Vector2(button.x + button.width * 0.5f, button.y + button.height * 0.5f));
        replay.Release();
        replay.Frames(30);
        ExpectBubbleClear("the hint");
    }
}

TEST_P(LayoutTest, TheWinCardStaysOnTheScreenAndItsBurstClearOfTheTopBar)
{
    Play(102);
    GameController* gc = LevelReplay::Controller();
    WinPanel* win = FindObjectOfType<WinPanel>(true);
    ASSERT_NE(win, nullptr);
    win->ShowWinPanel(1, 1014, 0, {true, true}, {true, true}, gc->mission.challenges, 0);
    replay.Frames(90);
    ASSERT_TRUE(win->content->activeInHierarchy());
    const Rect card = ScreenRect(*win->content);
    EXPECT_TRUE(OnScreen(card)) << "card " << Describe(card);
    ASSERT_TRUE(win->extraNextButton->activeInHierarchy());
    const Rect burst = ScreenRect(*win->extraNextButton);
    EXPECT_FALSE(Overlap(burst, TopBar())) << "burst " << Describe(burst) << ", top bar " << Describe(TopBar());
    EXPECT_TRUE(OnScreen(burst)) << "burst " << Describe(burst);
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest,
                         ::testing::Values(Window{"Portrait", 540, 960}, Window{"Landscape", 1280, 720},
                                           Window{"Narrow", 300, 900}, Window{"PhoneLandscape", 844, 390}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
