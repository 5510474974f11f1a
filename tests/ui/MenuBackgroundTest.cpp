// The menu's planet backgrounds: one manager with the five skies behind every page, starting on
// the focused planet; a planet card coming into focus (tapped or dragged to the middle)
// cross-fades to its sky; a planet's map hides the darkening overlay and going back shows it;
// the comets drift across and come round again; with the desktop's still gyroscope the sky
// stays where it is.
#include "UiFixtures.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "scenery/BackdropLayer.h"
#include "scenery/BackgroundManager.h"
#include "scenery/BackgroundObjectMove.h"
#include "ui/BottomBar.h"
#include "ui/LevelPanelBlock.h"
#include "ui/LevelScroller.h"
#include "ui/LevelSelectionPlanet.h"
#include "ui/MenuScene.h"

#include <cmath>

using uifixtures::UiTest;

namespace {
class MenuBackgroundTest : public UiTest {
protected:
    void OpenMenu(int highestLevel = 305)
    {
        LevelManager::HighestLevel(highestLevel);
        Open(MenuScene::name, [](Scene& scene) { MenuScene::Build(scene); });
        Frame();
        backgrounds = BackgroundManager::Instance();
        scroller = LevelScroller::instance.Get();
        ASSERT_NE(backgrounds, nullptr);
        ASSERT_NE(scroller, nullptr);
    }
    // The planet whose picture is on screen, 0 when none or several are.
    int Shown() const
    {
        int shown = 0;
        for (size_t i = 0; i < backgrounds->planetBgs.size(); ++i)
            if (const Image* image = backgrounds->planetBgs[i].Get(); image->enabled() && image->color.a > 0.0f) {
                if (shown != 0)
                    return 0;
                shown = static_cast<int>(i) + 1;
            }
        return shown;
    }
    float Alpha(int planet) const { return backgrounds->planetBgs[static_cast<size_t>(planet - 1)]->color.a; }
    bool GradientShown() const { return backgrounds->gradient.Get()->activeInHierarchy(); }
    LevelSelectionPlanet* Card(int planet) const { return scroller->objects[static_cast<size_t>(planet - 1)].Get(); }

    BackgroundManager* backgrounds = nullptr;
    LevelScroller* scroller = nullptr;
};

TEST_F(MenuBackgroundTest, TheMenuHasOneManagerWithTheFivePlanetsSkiesBehindEveryPage)
{
    LogCapture log;
    OpenMenu();
    EXPECT_EQ(FindObjectsOfType<BackgroundManager>(true).size(), 1u);
    ASSERT_EQ(backgrounds->planetBgs.size(), 5u);
    for (const Ref<Image>& image : backgrounds->planetBgs) {
        ASSERT_NE(image.Get(), nullptr);
        EXPECT_NE(image->sprite.texture, nullptr) << image->gameObject().name;
        EXPECT_FALSE(image->raycastTarget) << "the sky never takes a tap";
    }
    // Five different skies, not one picture five times.
    for (size_t i = 1; i < 5; ++i)
        EXPECT_NE(backgrounds->planetBgs[i]->sprite.texture, backgrounds->planetBgs[i - 1]->sprite.texture);
    EXPECT_EQ(Shown(), 3) << "the planet of the highest level, as the carousel starts on it";
    EXPECT_EQ(Alpha(3), 1.0f);
    EXPECT_TRUE(GradientShown());
    // Drawn first on the menu's canvas: every page and bar lies over it.
    EXPECT_EQ(backgrounds->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(backgrounds->transform().parent()->gameObject().name, "MenuCanvas");
    EXPECT_FALSE(log.Contains(LogLevel::Error, "background manager"));
}

TEST_F(MenuBackgroundTest, FocusingAnotherPlanetCrossFadesToItsSky)
{
    OpenMenu();
    ASSERT_EQ(Shown(), 3);
    Card(2)->ButtonClicked();  // not focused: the tap focuses it
    EXPECT_EQ(backgrounds->activeBg, backgrounds->planetBgs[1]);
    for (int i = 0; i < 12; ++i)  // 0.2 s: halfway
        Frame();
    EXPECT_GT(Alpha(2), 0.2f);
    EXPECT_LT(Alpha(2), 0.8f);
    EXPECT_NEAR(Alpha(2) + Alpha(3), 1.0f, 1e-3f) << "the old sky fades out as the new one fades in";
    Seconds(0.4f);
    EXPECT_EQ(Shown(), 2);
    EXPECT_FALSE(backgrounds->planetBgs[2]->enabled());

    // Dragging planet 4's card to the middle brings its sky the same way.
    RectTransform& content = *scroller->content.Get();
    const float cardY = static_cast<RectTransform&>(Card(4)->transform()).anchoredPosition().y;
    content.SetAnchoredPosition({content.anchoredPosition().x, -cardY});
    PointerEventData drag;
    scroller->OnBeginDrag(drag);
    scroller->OnEndDrag(drag);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), 4);

    // A drag that snaps back to the focused card leaves the sky alone.
    scroller->OnBeginDrag(drag);
    scroller->OnEndDrag(drag);
    Frame();
    EXPECT_EQ(Shown(), 4);
    EXPECT_EQ(Alpha(4), 1.0f);
}

TEST_F(MenuBackgroundTest, APlanetsMapHidesTheGradientAndGoingBackShowsIt)
{
    OpenMenu();
    Card(3)->ButtonClicked();  // focused and reached: its map opens
    ASSERT_TRUE(LevelPanel::Instance()->MapShowing());
    EXPECT_FALSE(GradientShown());
    EXPECT_EQ(Shown(), 3);
    LevelPanel::Instance()->blockArea.Get()->ReturnClicked();
    EXPECT_FALSE(LevelPanel::Instance()->MapShowing());
    EXPECT_TRUE(GradientShown());

    // The bottom bar's way back does the same.
    LevelPanel::Instance()->ShowSelectedPlanet(LevelManager::GetMissionBlockByLevelId(201), 2);
    EXPECT_FALSE(GradientShown());
    EXPECT_EQ(Shown(), 2) << "the map's planet at once";
    BottomBar::Instance()->ShowPlanetMenu();
    EXPECT_TRUE(GradientShown());
}

TEST_F(MenuBackgroundTest, ComingBackFromALevelOpensOnThatPlanetsSky)
{
    LevelPanel::lastFocusedPlanet = 2;
    LevelPanel::lastFocusedLevel = 203;
    OpenMenu();
    EXPECT_EQ(Shown(), 2);
    // The bar's first-frame selection must not count as a second tap on the map's back button.
    EXPECT_TRUE(LevelPanel::Instance()->MapShowing()) << "the player comes back to the planet's map";
    EXPECT_FALSE(GradientShown()) << "the overlay goes with the carousel";
}

TEST_F(MenuBackgroundTest, CometsDriftAcrossTheScreenAndComeRound)
{
    OpenMenu();
    std::vector<BackgroundObjectMove*> comets = FindObjectsOfType<BackgroundObjectMove>();
    ASSERT_EQ(comets.size(), static_cast<size_t>(BackdropLayer::cometCount));
    const RectTransform& area = *comets[0]->screenRect.Get();
    const float halfWidth = area.rect().width * 0.5f;
    int onScreen = 0;
    for (BackgroundObjectMove* c : comets) {
        EXPECT_GT(c->startLoc.x, halfWidth) << "they come in from beyond the right edge";
        EXPECT_FALSE(c->GetComponent<Image>()->raycastTarget);
        onScreen += std::fabs(c->transform().localPosition.x) < halfWidth ? 1 : 0;
    }
    EXPECT_GE(onScreen, 1) << "some are under way when the menu opens";

    BackgroundObjectMove& comet = *comets[0];
    const float x0 = comet.transform().localPosition.x;
    Seconds(1.0f);
    const float moved = x0 - comet.transform().localPosition.x;
    EXPECT_NEAR(moved, comet.speed, comet.speed * 0.1f) << "slowly leftward";
    EXPECT_LT(moved, halfWidth * 0.25f) << "gently: well under an eighth of the screen a second";
    // A flat picture stays flat while it flies.
    EXPECT_GT(comet.transform().forward().z, 0.999f);

    // Past the left edge it starts over at the right one.
    bool cameRound = false;
    float last = comet.transform().localPosition.x;
    for (int i = 0; i < 60 * 60 && !cameRound; ++i) {
        Frame();
        const float x = comet.transform().localPosition.x;
        cameRound = x > last + halfWidth;
        last = x;
    }
    EXPECT_TRUE(cameRound);
    EXPECT_NEAR(last, comet.startLoc.x, 1e-3f);
}

TEST_F(MenuBackgroundTest, WithAStillGyroscopeTheSkyStaysPut)
{
    OpenMenu();
    const RectTransform& sky = static_cast<const RectTransform&>(*backgrounds->planetBgs[0]->transform().parent());
    const Rect before = sky.WorldRect();
    Seconds(2.0f);
    const Rect after = sky.WorldRect();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    // Reaching past the screen, so a turning phone never uncovers an edge.
    EXPECT_LT(after.x, 0.0f);
    EXPECT_GT(after.x + after.width, static_cast<float>(Screen::width));

    Input::gyroRotationRate = Vector3(0.0f, 1.5f, 0.0f);
    Seconds(2.0f);
    EXPECT_GT(sky.WorldRect().x, before.x + 1.0f) << "a turning phone shifts it";
    Input::gyroRotationRate = Vector3(0.0f);
    Seconds(4.0f);
    EXPECT_NEAR(sky.WorldRect().x, before.x, 0.5f) << "and it settles back";
}
}  // namespace
