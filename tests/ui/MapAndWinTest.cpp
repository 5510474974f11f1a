// What the map, the collection and the win panel say, read from the screen: one medal socket
// per challenge, the levels button's icon however the map is reached, what opens a locked
// planet, level or item, and the win's mark for a solution in par.
#include "UiFixtures.h"
#include "play/GameController.h"
#include "ui/BottomBar.h"
#include "ui/BottomBarButton.h"
#include "ui/CollectionList.h"
#include "ui/InLevelUi.h"
#include "ui/ItemToUnlock.h"
#include "ui/LevelPanelBlock.h"
#include "ui/LevelPanelButton.h"
#include "ui/LevelScroller.h"
#include "ui/LevelSelectionPlanet.h"
#include "ui/MenuScene.h"
#include "ui/PlanetMenuRotator.h"
#include "ui/WinPanel.h"

using uifixtures::UiTest;

namespace {

// Opens the menu and then a planet's map straight through LevelPanel, without the bottom bar.
// Progress and scores have to be set before OpenMenu, as the tests here do, so that the screens
// are built from them.
class MapTest : public UiTest {
protected:
    void OpenMenu()
    {
        Open(MenuScene::name, [](Scene& scene) { MenuScene::Build(scene); });
        Frame();
    }
    LevelPanelBlock* OpenMap(int planet)
    {
        LevelPanel::Instance()->ShowSelectedPlanet(LevelManager::GetMissionBlockByLevelId(planet * 100 + 1), planet);
        Frame();
        return FindObjectOfType<LevelPanelBlock>(true);
    }
    static std::vector<bool> Sockets(const LevelPanelButton& b)
    {
        std::vector<bool> shown;
        // One flag per socket in the group's own order, so a test can check which sockets show and
        // not just how many.
        for (const Ref<GameObject>& s : b.challengeGroup)
            shown.push_back(s.Get()->activeSelf());
        return shown;
    }
};

TEST_F(MapTest, EachLevelButtonHasOneMedalSocketPerChallenge)
{
    LevelManager::HighestLevel(120);
    OpenMenu();
    LevelPanelBlock* map = OpenMap(1);
    ASSERT_NE(map, nullptr);
    bool sawTwo = false;
    for (int day = 1; day <= 20; ++day) {
        const LevelPanelButton& b = *map->buttons[day - 1].Get();
        const size_t n = b.mission.challenges.size();
        const std::vector<bool> sockets = Sockets(b);
        const int shown = static_cast<int>(std::count(sockets.begin(), sockets.end(), true));
        EXPECT_EQ(shown, static_cast<int>(n)) << "day " << day;
        if (n == 2) {
            sawTwo = true;
            // Comparing the whole vector also fixes the number of sockets at three: with two
            // challenges the outer ones show and the middle one is off.
            EXPECT_EQ(sockets, (std::vector<bool>{true, false, true})) << "the pair sits centred";
        }
    }
    // Guards the check inside the loop, which would never run if no level of the planet had two
    // challenges.
    EXPECT_TRUE(sawTwo) << "planet 1 has levels with two challenges";
}

TEST_F(MapTest, AMedalOfATwoChallengeLevelShowsInItsOwnSocket)
{
    LevelManager::HighestLevel(120);
    int twoChallenges = 0;
    // Searches for the first level with two challenges and stops there, so the test does not
    // depend on which level of the content that is.
    for (int id = 101; id <= 120 && twoChallenges == 0; ++id)
        if (LevelManager::GetMissionDataByLevelId(id)->challenges.size() == 2)
            twoChallenges = id;
    ASSERT_NE(twoChallenges, 0);
    // Only the second challenge counts as won, so a medal put in the wrong socket is noticed.
    LevelManager::SetScoreAtLevel(2010, twoChallenges, std::vector<bool>{false, true});
    OpenMenu();
    // The last two digits of the id are the day, and the buttons count from 0: 107 would give
    // index 6.
    const LevelPanelButton& b = *OpenMap(1)->buttons[twoChallenges % 100 - 1].Get();
    // The medal is the socket's first child and is switched apart from the socket, which stays
    // visible while its medal is missing.
    auto medal = [&b](int socket) { return b.challengeGroup[socket].Get()->transform().GetChild(0)->gameObject().activeSelf(); };
    EXPECT_FALSE(medal(0));
    // Challenge index 1 belongs to socket index 2, because the middle socket is skipped when there
    // are two.
    EXPECT_TRUE(medal(2)) << "the second challenge's medal";
}

TEST_F(MapTest, TheLevelsButtonShowsTheWayBackWheneverAMapIsOpen)
{
    OpenMenu();
    BottomBar* bar = BottomBar::Instance();
    BottomBarButton* levels = bar->ButtonAt(0);
    // The map is opened without touching the button, so the button's icon has to follow the state
    // of the panel and not its own clicks.
    OpenMap(1);
    EXPECT_EQ(levels->icon.Get()->sprite.icon, IconKind::ArrowLeft);
    // To another page and back: the map is still open, so the button still leads back.
    bar->SelectButton(1);
    bar->SelectButton(0);
    EXPECT_TRUE(LevelPanel::Instance()->MapShowing());
    EXPECT_EQ(levels->icon.Get()->sprite.icon, IconKind::ArrowLeft);
    EXPECT_TRUE(levels->alternative);
    // A further selection of the button while its map is open leads back to the planets and
    // restores the star.
    levels->Selected(false);
    EXPECT_FALSE(LevelPanel::Instance()->MapShowing());
    EXPECT_EQ(levels->icon.Get()->sprite.icon, IconKind::Star);
}

TEST_F(MapTest, TheSelectedPageButtonIsWiderAndItsFrameBlinks)
{
    OpenMenu();
    BottomBar* bar = BottomBar::Instance();
    BottomBarButton* levels = bar->ButtonAt(0);
    BottomBarButton* settings = bar->ButtonAt(3);
    // Two readings 0.4 seconds apart are compared to see the blink. The second must also be above
    // zero, so a frame that has merely faded out does not pass.
    Seconds(0.4f);
    const float first = levels->frame.Get()->color.a;
    Seconds(0.4f);
    EXPECT_GT(levels->frame.Get()->color.a, 0.0f);
    EXPECT_NE(levels->frame.Get()->color.a, first) << "the frame breathes";
    EXPECT_EQ(settings->frame.Get()->color.a, 0.0f) << "no frame on a page not selected";
    EXPECT_GT(levels->layout.Get()->preferredWidth, settings->layout.Get()->preferredWidth);
    EXPECT_TRUE(levels->arrows.Get()->activeSelf());
    // Selecting another page must swap the roles: the frame and arrows leave the old button and
    // the frame appears on the new one.
    bar->SelectButton(3);
    Seconds(0.4f);
    EXPECT_EQ(levels->frame.Get()->color.a, 0.0f);
    EXPECT_GT(settings->frame.Get()->color.a, 0.0f);
    EXPECT_FALSE(levels->arrows.Get()->activeSelf());
}

TEST_F(MapTest, LockedPlanetsLevelsAndItemsSayWhatOpensThem)
{
    // 105 leaves planet 2 and day 6 of planet 1 locked, which gives the checks below a locked
    // planet and a locked level beside open ones.
    LevelManager::HighestLevel(105);
    OpenMenu();
    LevelScroller* scroller = LevelScroller::instance.Get();
    const LevelSelectionPlanet& ice = *scroller->objects[1].Get();
    ASSERT_TRUE(ice.lockImage.Get()->activeSelf());
    EXPECT_TRUE(ice.lockedPart.Get()->activeSelf());
    const MissionBlock* moon = LevelManager::GetMissionBlockByLevelId(101);
    // The hint names the planet before this one and its last day. The name is read from the
    // content, so renaming the planet does not break the test.
    EXPECT_EQ(ice.unlockHint.Get()->text, "Finish " + moon->missionName + " 20 to open");
    EXPECT_FALSE(scroller->objects[0].Get()->lockedPart.Get()->activeSelf()) << "a reached planet shows its medals";

    LevelPanelBlock* map = OpenMap(1);
    // Index 5 is day 6, the first one after the highest level reached, and its hint names the day
    // before it.
    const LevelPanelButton& day6 = *map->buttons[5].Get();
    ASSERT_TRUE(day6.locked.Get()->activeSelf());
    EXPECT_EQ(day6.lockHint.Get()->text, "after 5");

    CollectionList* list = CollectionList::Instance();
    ASSERT_NE(list, nullptr);
    for (const Ref<ItemToUnlock>& r : list->listItems) {
        const ItemToUnlock& item = *r.Get();
        const bool locked = item.lockIcon.Get()->activeSelf();
        // The text sits in a holder that is switched on and off as a whole, so the parent is
        // checked. It must agree with the lock icon both ways: shown on locked items, hidden on
        // open ones.
        EXPECT_EQ(item.lockHint.Get()->transform().parent()->gameObject().activeSelf(), locked) << item.currentItem.itemId;
        if (locked) {
            EXPECT_EQ(item.lockHint.Get()->text, "Won at a level-up");
        }
    }
}

TEST(WinPanelPar, TheMarkSaysHowTheTwistsCompareWithPar)
{
    // Twists used come first, then par. Equal counts name the solution, with the singular for 1
    // alone; fewer twists name par and not the count used; more twists give no text. A par of -1
    // means that there is none, even for a win in 0 twists.
    EXPECT_EQ(WinPanel::OptimalText(3, 3), "Optimal solution: 3 twists");
    EXPECT_EQ(WinPanel::OptimalText(1, 1), "Optimal solution: 1 twist");
    EXPECT_EQ(WinPanel::OptimalText(0, 0), "Optimal solution: 0 twists");
    EXPECT_EQ(WinPanel::OptimalText(2, 3), "Better than par (3 twists)!");
    EXPECT_EQ(WinPanel::OptimalText(4, 3), "");
    EXPECT_EQ(WinPanel::OptimalText(0, -1), "") << "no stored solution, no par";
}

class WinMarkTest : public UiTest {};

TEST_F(WinMarkTest, AWinInParIsMarkedAndOneOverParIsNot)
{
    Result<LevelFile> level = LevelBuilder::Load(LevelBuilder::LevelPath(102));
    ASSERT_TRUE(level.ok()) << level.error();
    const LevelFile file = *level;
    // Par is taken from the stored solution, so without one the rest of the test would have
    // nothing to compare.
    ASSERT_TRUE(file.solution.has_value());
    Open("102", [file](Scene& scene) {
        LevelBuilder::Build(scene, file);
        InLevelUi::Build(scene);
    });
    Frame();
    GameController* gc = GameController::instance.Get();
    WinPanel* win = FindObjectOfType<WinPanel>(true);
    ASSERT_TRUE(gc && win);
    EXPECT_EQ(gc->par, file.solution->twists);
    // The mark's parent is what gets switched, so the text alone would not tell whether the player
    // sees it.
    auto markShown = [win] { return win->optimalMark.Get()->transform().parent()->gameObject().activeSelf(); };

    // The score carries the twists as thousands. With a par of 3 this is 3010, a win in par, and
    // the next win is 4010, one twist over, which must hide the mark again on the same panel.
    win->ShowWinPanel(1, 1000 * gc->par + 10, 0, {false}, {false}, gc->mission.challenges, 0);
    EXPECT_TRUE(markShown());
    EXPECT_EQ(win->optimalMark.Get()->text, WinPanel::OptimalText(gc->par, gc->par));

    win->ShowWinPanel(1, 1000 * (gc->par + 1) + 10, 0, {false}, {false}, gc->mission.challenges, 0);
    EXPECT_FALSE(markShown());
    // The pause uses the same panel, so it has to keep the mark hidden as well.
    win->ShowPausePanel(gc->mission, 0);
    EXPECT_FALSE(markShown()) << "only a win is marked";
}

}  // namespace

namespace {

class PlanetMenuRotatorTest : public UiTest {};

TEST_F(PlanetMenuRotatorTest, StartsOnTheLevelsPlanetAndSlidesTheNextOneIn)
{
    PlanetMenuRotator* rotator = nullptr;
    // The scene builder fills in the pointer through the reference while Open runs; the assertion
    // after it shows that the builder was called. The planets are made in order, so planet p is
    // child p - 1.
    Open("Rotator", [&rotator](Scene& scene) {
        GameObject& root = scene.CreateObject("Planets");
        rotator = &root.AddComponent<PlanetMenuRotator>();
        for (int p = 1; p <= 5; ++p)
            GameObject::Create("Planet" + std::to_string(p), &root.transform());
    });
    ASSERT_NE(rotator, nullptr);
    auto planet = [rotator](int p) -> Transform& { return *rotator->transform().GetChild(p - 1); };
    // Takes a level id and not a planet number: 305 leads to planet 3.
    rotator->SetStartPlanet(305);
    EXPECT_TRUE(planet(3).gameObject().activeSelf());
    EXPECT_FLOAT_EQ(planet(3).localPosition.y, rotator->activeYPos);
    // The planets before the starting one wait switched off below the screen, at the negative
    // off-screen height.
    for (int p : {1, 2}) {
        EXPECT_FALSE(planet(p).gameObject().activeSelf());
        EXPECT_FLOAT_EQ(planet(p).localPosition.y, -rotator->offScreenYPos);
    }

    // Puts planet 4 below the screen by hand, so that its slide begins at a known place.
    planet(4).localPosition.y = -rotator->offScreenYPos;
    // Planet 4 comes in and planet 3 goes out.
    rotator->RotatePlanet(1, 4, 3);
    EXPECT_TRUE(rotator->IsAnimationActive());
    // The incoming planet has to be on from the start of the slide, or its movement would not be
    // seen.
    EXPECT_TRUE(planet(4).gameObject().activeSelf());
    Seconds(2.0f);
    EXPECT_FALSE(rotator->IsAnimationActive());
    EXPECT_FLOAT_EQ(planet(4).localPosition.y, rotator->activeYPos);
    // The outgoing planet leaves at the top, on the side opposite to where the new one came in,
    // and is found switched off once the slide is over.
    EXPECT_FLOAT_EQ(planet(3).localPosition.y, rotator->offScreenYPos);
    EXPECT_FALSE(planet(3).gameObject().activeSelf());
}

}  // namespace
