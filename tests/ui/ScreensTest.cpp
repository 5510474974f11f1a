// The level panels and the menu's pages against the real catalogue and save: which challenge
// slots and medals show, the best-result mark, the stars of the top bar, the bottom bar's
// selection and popups, the settings switches, the debug page, the collection and the carousel.
#include "UiFixtures.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/store/SaveLoad.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/ui/HorizontalScrollSnap.h"
#include "play/GlassesMode.h"
#include "ui/BottomBar.h"
#include "ui/BottomBarButton.h"
#include "ui/ChallengeObject.h"
#include "ui/CollectionList.h"
#include "ui/DebugMenu.h"
#include "ui/InLevelUi.h"
#include "ui/ItemToUnlock.h"
#include "ui/LevelPanelBlock.h"
#include "ui/LevelPanelButton.h"
#include "ui/LevelScroller.h"
#include "ui/LevelSelectionPlanet.h"
#include "ui/MenuScene.h"
#include "ui/ObjectiveUi.h"
#include "ui/PanelAnimator.h"
#include "ui/SelectedLevelPanel.h"
#include "ui/Settings.h"
#include "ui/SettingsLinks.h"
#include "ui/TopBarPanel.h"
#include "ui/WinPanel.h"

#include <fstream>

using uifixtures::UiTest;

namespace {
// The slot is shown or hidden through the parent of its challenge object, so the parent's flag is
// what counts. activeSelf reads that object's own switch and ignores whether the panel around it
// is active.
bool SlotShown(const WinPanel& p, int slot)
{
    return p.challengeGroup[slot].Get()->transform().parent()->gameObject().activeSelf();
}
// Reads the medal icon's own flag only. A medal can be on inside a hidden slot, so a test that
// cares about both must ask SlotShown as well.
bool MedalShown(const WinPanel& p, int slot)
{
    return p.challengeGroup[slot].Get()->challengeIcon.Get()->gameObject().activeSelf();
}
// The last number is the reward: winning this challenge is expected to show "+10" on the win
// panel.
const Challenge one{ChallengeType::MaxTime, 30, 10};
const Challenge two{ChallengeType::MaxTwists, 3, 20};
}  // namespace

// Runs each test against the in-level interface of level 102. The panel's calls take no level id,
// so the "planet Moon 2" in the expected titles comes from the scene opened here, and scores have
// to be stored under 102 to be found.
class LevelPanelsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Open("102", [](Scene& scene) { InLevelUi::Build(scene); });
        panel = WinPanel::Instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // panel without checking it again.
        ASSERT_NE(panel, nullptr);
    }
    WinPanel* panel = nullptr;
};

TEST_F(LevelPanelsTest, PauseShowsStoredMedalsPaddedToTheChallenges)
{
    // One flag is stored for a mission with two challenges. The panel has to treat the absent
    // second flag as not earned: medal 0 is on and medal 1 is off, but both slots show.
    LevelManager::SetScoreAtLevel(3012, 102, std::vector<bool>{true});
    MissionData mission{{one, two}};
    panel->ShowPausePanel(mission, 0);
    EXPECT_TRUE(SlotShown(*panel, 0));
    EXPECT_TRUE(SlotShown(*panel, 1));
    EXPECT_FALSE(SlotShown(*panel, 2));
    EXPECT_TRUE(MedalShown(*panel, 0));
    EXPECT_FALSE(MedalShown(*panel, 1));
    EXPECT_EQ(panel->levelName.Get()->text, "planet Moon 2 paused!");
    EXPECT_TRUE(panel->backButton.Get()->activeSelf());
    EXPECT_FALSE(panel->nextButton.Get()->activeSelf());
    // A stored score is enough to show the best result. Pausing finishes no attempt, so nothing
    // can be marked as new.
    EXPECT_TRUE(panel->bestResult.root.Get()->activeSelf());
    EXPECT_FALSE(panel->bestResult.newMark.Get()->activeSelf());
}

// Follows the win panel along its timeline: the reward is still hidden when the panel opens and at
// 0.3 s, visible by 0.5 s, and the sound has played by 1.0 s. One challenge goes into slot 1, the
// middle of three, whereas two challenges fill slots 0 and 1.
TEST_F(LevelPanelsTest, ASingleNewMedalUsesTheMiddleSlotAndCelebratesAfterAMoment)
{
    // The earlier best is 0, which counts as no result yet, so 2012 becomes the best even though
    // it is the larger number.
    panel->ShowWinPanel(1, 2012, 0, {true}, {true}, {one}, 0);
    EXPECT_FALSE(SlotShown(*panel, 0));
    EXPECT_TRUE(SlotShown(*panel, 1));
    EXPECT_FALSE(SlotShown(*panel, 2));
    EXPECT_EQ(panel->levelNameWin.Get()->text, "planet Moon 2 complete!");
    EXPECT_FALSE(panel->challengeGroup[1].Get()->rewardIcon.Get()->activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(panel->challengeGroup[1].Get()->rewardIcon.Get()->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(panel->challengeGroup[1].Get()->rewardIcon.Get()->activeSelf());
    EXPECT_EQ(panel->challengeGroup[1].Get()->rewardText.Get()->text, "+10");
    Seconds(0.5f);
    // Exactly one sound for one new medal; a celebration started twice would give 2.
    EXPECT_EQ(SoundCount("MedalSound2"), 1);
    EXPECT_TRUE(panel->bestResult.newMark.Get()->activeSelf()) << "a first win is a new best";
}

TEST_F(LevelPanelsTest, AWorseResultIsShownWithoutTheNewMark)
{
    // Lower results are better: 5020 against an earlier 3010 is worse, so the best result shows
    // without its mark. The medals follow the second list, {true, false}, which lights slot 0
    // although the first list holds no medal at all.
    panel->ShowWinPanel(1, 5020, 3010, {false, false}, {true, false}, {one, two}, 0);
    EXPECT_TRUE(panel->bestResult.root.Get()->activeSelf());
    EXPECT_FALSE(panel->bestResult.newMark.Get()->activeSelf());
    EXPECT_TRUE(MedalShown(*panel, 0));
    EXPECT_FALSE(MedalShown(*panel, 1));
}

TEST_F(LevelPanelsTest, AnObjectiveCompletedDuringAFailedAttemptIsPresented)
{
    ObjectiveManager* om = ObjectiveManager::Instance.Get();
    ASSERT_NE(om, nullptr);
    const Objective& first = om->objectives.front();
    // Reporting the full target value at once completes the objective in a single step. It happens
    // before the panel opens, so the panel has something to present.
    om->UpdateObjective(first.objType, first.targetValue);
    panel->ShowFailedPanel(MissionData{{one}}, 0);
    EXPECT_TRUE(panel->topBarFail.Get()->activeSelf());
    EXPECT_EQ(panel->levelNameFail.Get()->text, "planet Moon 2 failed!");
    // The objective is presented after the failure title, so time must pass before its text is
    // read.
    Seconds(1.2f);
    EXPECT_EQ(panel->objectiveDisplay.Get()->des.Get()->text,
              first.description + " " + std::to_string(first.targetValue) + " times");
    EXPECT_TRUE(panel->expSectionAnimator.Get()->isShown());
}

// AddStars sets how many stars are lit and does not add to them: two calls with 2 leave 2 lit out
// of 3, not 4. The listeners are still told on each call, hence {2, 2}.
TEST_F(LevelPanelsTest, StarsLightInOrderAndTellTheirListeners)
{
    TopBarPanel* bar = TopBarPanel::Instance();
    for (int i = 0; i < 3; ++i)
        bar->AddStarIcon();
    // Declared before the subscription because the callback writes to it by reference; locals are
    // destroyed in reverse order, so the list outlives the subscription.
    std::vector<int> told;
    Subscription s = TopBarPanel::OnUpdated.Subscribe([&](int n) { told.push_back(n); });
    bar->AddStars(2);
    EXPECT_EQ(bar->LitStars(), 2);
    // The third, still to find, shows only its hollow star.
    Transform* third = bar->starContent.Get()->GetChild(2);
    EXPECT_EQ(third->GetComponent<Image>()->sprite.icon, IconKind::StarOutline);
    EXPECT_FALSE(third->GetChild(0)->gameObject().activeSelf());
    bar->AddStars(2);
    EXPECT_EQ(bar->LitStars(), 2);
    EXPECT_EQ(told, (std::vector<int>{2, 2}));
    bar->HideShowHome();
    EXPECT_FALSE(bar->homeButton.Get()->activeSelf());
}

// The menu is opened by each test itself and not in SetUp, because some tests must first store
// progress, unlock an item or switch on the developer page for the menu to be built with it.
class MenuTest : public UiTest {
protected:
    void OpenMenu()
    {
        Open(MenuScene::name, [](Scene& scene) { MenuScene::Build(scene); });
        // The bottom bar makes its first selection during the first frame; without it,
        // selectedButton would not be ready for the tests that start by checking it.
        Frame();
        bar = BottomBar::Instance();
        ASSERT_NE(bar, nullptr);
    }
    BottomBar* bar = nullptr;
};

// Selected is called on the button that is already selected, as a second tap would do. With the
// planets showing, this raises nothing; once a map is open the button switches to its alternative
// state and the same call raises the event that leads back.
TEST_F(MenuTest, TheLevelsButtonLeadsBackFromAMapOnlyWhileItShowsItsAlternativeIcon)
{
    OpenMenu();
    BottomBarButton* levels = bar->ButtonAt(0);
    ASSERT_EQ(bar->selectedButton.Get(), levels);
    int raised = 0;
    levels->ActionOnSelectedClickedEvent.AddListener([&] { ++raised; });
    levels->Selected(false);
    EXPECT_EQ(raised, 0);
    LevelPanel::Instance()->ShowSelectedPlanet(LevelManager::GetMissionBlockByLevelId(101), 1);
    EXPECT_TRUE(levels->alternative);
    levels->Selected(false);
    EXPECT_GE(raised, 1);
    EXPECT_FALSE(LevelPanel::Instance()->MapShowing()) << "back on the planets";
}

TEST_F(MenuTest, GlassesModeSwitchedEitherWayGivesTheBarsButtonsTheWiderBound)
{
    OpenMenu();
    BottomBarButton* levels = bar->ButtonAt(0);
    BottomBarButton* settings = bar->ButtonAt(3);
    ASSERT_EQ(bar->selectedButton.Get(), levels);
    // A bar wide enough for the bound to matter: a quarter of it is 600 units.
    dynamic_cast<RectTransform&>(bar->transform()).SetSizeDelta({2400.0f, 220.0f});
    // The unselected width is the smaller of a quarter of the bar and the bound given here. With a
    // quarter at 600, the bound 324.27 wins now, and 520 wins after the toggle.
    levels->ComputeSizes(324.27f);
    EXPECT_FLOAT_EQ(levels->notSelectedSize.x, 324.27f);
    const float settingsWidth = settings->layout.Get()->preferredWidth;
    // The event carries no direction, so both passes invoke it alike and the name only labels a
    // failure. The second pass starts from 520 and proves that switching back does not return to
    // 324.27.
    for (const char* way : {"on", "off"}) {
        SCOPED_TRACE(way);
        GlassesMode::OnToggle.Invoke();
        EXPECT_FLOAT_EQ(levels->notSelectedSize.x, 520.0f);
        EXPECT_FLOAT_EQ(levels->layout.Get()->preferredWidth, 520.0f * levels->sizeIncreaseMulti) << "the selected one at once";
        EXPECT_FLOAT_EQ(settings->layout.Get()->preferredWidth, settingsWidth) << "the others on their next selection";
    }
}

TEST_F(MenuTest, ChangingPageClosesTheSelectedLevelPanelFirst)
{
    OpenMenu();
    SelectedLevelPanel* selected = SelectedLevelPanel::Instance();
    selected->ShowLevelPanel(101, *LevelManager::GetMissionDataByLevelId(101));
    // The open level panel registers itself with the bar as the active panel; that is how the bar
    // knows what to close when the page changes.
    EXPECT_EQ(bar->activePanel, selected);
    bar->SelectButton(3);
    EXPECT_EQ(bar->activePanel, nullptr);
    EXPECT_FALSE(selected->animator.Get()->isShown());
    EXPECT_EQ(bar->snap.Get()->CurrentPage(), 3);
}

// The badge works as a counter per item type: two shows and one hide leave one reason, so it stays
// on; the second hide brings it to zero and turns it off.
TEST_F(MenuTest, BadgesCountTheirReasons)
{
    OpenMenu();
    bar->ShowHighlightIcon(ItemType::Ship);
    bar->ShowHighlightIcon(ItemType::Ship);
    bar->HideHighlightIcon(ItemType::Ship);
    EXPECT_TRUE(bar->ShipHighlightIcon.Get()->activeSelf());
    bar->HideHighlightIcon(ItemType::Ship);
    EXPECT_FALSE(bar->ShipHighlightIcon.Get()->activeSelf());
}

TEST_F(MenuTest, SwitchesStoreTheirPreferenceAndTogglingTwiceRestoresIt)
{
    OpenMenu();
    Settings* settings = FindObjectOfType<Settings>(true);
    ASSERT_NE(settings, nullptr);
    // The second argument is the value returned when nothing is stored, so a new save counts as
    // music on.
    EXPECT_EQ(SaveManager::GetPref("music", 1), 1);
    // The colour is taken from the page instead of being written out here, so a change of palette
    // does not break the test.
    const Color on = settings->music.Get()->color;
    settings->SwitchButton("music");
    EXPECT_EQ(SaveManager::GetPref("music", 1), 0);
    EXPECT_NE(settings->music.Get()->color, on);
    settings->SwitchButton("music");
    EXPECT_EQ(SaveManager::GetPref("music", 1), 1);
    EXPECT_EQ(settings->music.Get()->color, on);
}

// The id shown is the backend's: without a session there is none, whatever the record holds.
TEST_F(MenuTest, SettingsTellTheSyncStateAsItIsAndFollowItWhileShown)
{
    OpenMenu();
    ASSERT_NE(SaveLoad::current, nullptr);
    // A text that would be visible on the page if it took the id from the save record.
    SaveLoad::current->playerId = "empty";
    Settings* settings = FindObjectOfType<Settings>(true);
    ASSERT_NE(settings, nullptr);
    // The page was built before the record changed; switching it off and on makes it refresh as it
    // does when opened.
    settings->gameObject().SetActive(false);
    settings->gameObject().SetActive(true);
    auto shown = [](const Ref<GameObject>& g) { return g.Get()->activeSelf(); };
    // A fresh offline start: nothing was saved to the cloud, and there is no id to show.
    EXPECT_EQ(settings->userId.Get()->text, "Not signed in");
    EXPECT_TRUE(shown(settings->offline));
    EXPECT_FALSE(shown(settings->syncedFully));
    EXPECT_FALSE(shown(settings->notFullySynced));

    // The login finishes while the page is open: it follows without being opened again.
    PlayFabLogin::OnLoginSuccess(PlayFab::LoginResult{"A1B2", "T", false, "", std::nullopt}, nullptr);
    // Nothing here touches the page: within this time it has to notice the new session by itself.
    Seconds(0.6f);
    EXPECT_EQ(settings->userId.Get()->text, "id: A1B2");
    EXPECT_FALSE(shown(settings->offline));
    // Logging in does not settle whether the save is in sync, so the icon is compared with the
    // save's own answer. Clearing a synced flag below then forces the waiting state.
    EXPECT_EQ(shown(settings->syncedFully), SaveManager::IsInSyncWithCloud());
    SaveLoad::current->highestLevelSynced = false;
    Seconds(0.6f);
    EXPECT_TRUE(shown(settings->notFullySynced)) << "progress waiting to sync";
    EXPECT_FALSE(shown(settings->syncedFully));
    // The session is static and would otherwise still be signed in for the next test.
    PlayFabLogin::Reset();
}

TEST_F(MenuTest, SocialLinksOpenTheirConfiguredPagesAndAreCounted)
{
    OpenMenu();
    std::vector<std::string> opened;
    // Collects the addresses instead of opening a browser. The handler holds a reference to a
    // local list, so it must not stay installed after the test returns.
    Device::SetOpenUrlHandler([&](const std::string& url) { opened.push_back(url); });
    Settings* settings = FindObjectOfType<Settings>(true);
    settings->SocialTwitterClicked();
    settings->PrivacyClicked();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], SettingsLinks::Current().twitter);
    EXPECT_EQ(opened[1], SettingsLinks::Current().privacy);
    // Events are written to a file, so the whole file is read and searched; this proves the event
    // is there, not how often.
    std::ifstream events(Analytics::FilePath());
    const std::string all((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("TwitterClicked"), std::string::npos);
    Device::Reset();
}

TEST(SettingsLinksFile, KeepsUnnamedLinksAndRefusesWhatIsNotAWebAddress)
{
    const std::string path = ::testing::TempDir() + "/links.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it. Opening it again below replaces the old content, so the second
    // file holds only "terms".
    std::ofstream(path) << R"({"privacy": "https://example.org/p"})";
    Result<SettingsLinks> ok = SettingsLinks::Load(path, SettingsLinks{});
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ(ok->privacy, "https://example.org/p");
    EXPECT_EQ(ok->terms, SettingsLinks{}.terms);
    std::ofstream(path) << R"({"terms": "file:///etc/passwd"})";
    // One bad link fails the whole load, and the error names the key so that the entry can be
    // found.
    Result<SettingsLinks> bad = SettingsLinks::Load(path, SettingsLinks{});
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("\"terms\""), std::string::npos);
}

TEST_F(MenuTest, AllLevelsOnTheDebugPageReleasesEveryLevelUntilSwitchedOff)
{
    // Set before the menu is built, since the page is added at that time, and cleared straight
    // after because the flag is static and would reach later tests.
    MenuScene::showDeveloperPage = true;
    OpenMenu();
    MenuScene::showDeveloperPage = false;
    DebugMenu* debug = FindObjectOfType<DebugMenu>(true);
    debug->ButtonClick(3);
    EXPECT_TRUE(SaveManager::allLevels);
    // Level ids are the planet times 100 plus the day: 520 is day 20 of planet 5, the last level,
    // and 101 is the first, where a new save stands once the switch is off again.
    EXPECT_EQ(LevelManager::HighestLevel(), 520);
    EXPECT_EQ(debug->levelsButton.Get()->colors.normalColor, debug->activeColor);
    debug->ButtonClick(3);
    EXPECT_EQ(LevelManager::HighestLevel(), 101);
    debug->ButtonClick(9);  // nothing
}

TEST_F(MenuTest, ANewPlayersCollectionHighlightsTheDefaultsAndLocksTheRest)
{
    OpenMenu();
    CollectionList* list = CollectionList::Instance();
    ASSERT_EQ(list->listItems.size(), content.items.size());
    for (const Ref<ItemToUnlock>& r : list->listItems) {
        const ItemToUnlock* e = r.Get();
        const bool isDefault = e->currentItem.itemId == "astro1" || e->currentItem.itemId == "ship1";
        EXPECT_EQ(e->highlightIcon.Get()->activeSelf(), isDefault) << e->currentItem.itemId;
        // No entry can be tapped, for two different reasons: the defaults are already equipped and
        // the rest are locked.
        EXPECT_FALSE(e->itemButton.Get()->interactable) << e->currentItem.itemId;
    }
}

TEST_F(MenuTest, EquippingAShipMovesTheHighlightSavesAndIsCounted)
{
    // Unlocked before the menu opens so that the collection is built with ship2 ready to equip.
    SaveManager::SaveItemUnlocked("ship2");
    OpenMenu();
    CollectionList* list = CollectionList::Instance();
    ItemToUnlock *ship1 = nullptr, *ship2 = nullptr;
    for (const Ref<ItemToUnlock>& r : list->listItems) {
        if (r.Get()->currentItem.itemId == "ship1")
            ship1 = r.Get();
        if (r.Get()->currentItem.itemId == "ship2")
            ship2 = r.Get();
    }
    ASSERT_TRUE(ship1 && ship2);
    EXPECT_TRUE(ship2->itemButton.Get()->interactable);
    ship2->ButtonClicked(ship2->currentItem);
    EXPECT_EQ(SaveManager::GetSelectedShipId(), "ship2");
    EXPECT_TRUE(ship2->highlightIcon.Get()->activeSelf());
    // The equipped entry turns its own button off and gives the previous one back, so exactly one
    // of these two ships can be tapped at a time.
    EXPECT_FALSE(ship2->itemButton.Get()->interactable);
    EXPECT_FALSE(ship1->highlightIcon.Get()->activeSelf());
    EXPECT_TRUE(ship1->itemButton.Get()->interactable);
    EXPECT_EQ(list->currentActiveItemShip.Get(), ship2);
    std::ifstream events(Analytics::FilePath());
    const std::string all((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("EquipItem"), std::string::npos);
    EXPECT_NE(all.find(ship2->currentItem.itemName), std::string::npos);
    EXPECT_EQ(SoundCount("EquipShipSound"), 1);
    // Despite its name this filters: entries of other types are hidden, and the button of the
    // chosen filter is disabled.
    list->SortByShip();
    EXPECT_FALSE(list->buttonShips.Get()->interactable);
    for (const Ref<ItemToUnlock>& r : list->listItems)
        EXPECT_EQ(r.Get()->gameObject().activeSelf(), r.Get()->currentItem.type == ItemType::Ship);
}

TEST_F(MenuTest, PlanetsBeyondTheHighestLevelAreLockedAndTheirMapsShowTheReleasedDays)
{
    // 305 means planet 3, day 5: indexes 0 to 2 are open, 3 and 4 are locked, and planet 3's map
    // releases days 1 to 5. Both this and the score must be stored before the menu is built.
    LevelManager::HighestLevel(305);
    LevelManager::SetScoreAtLevel(2010, 301, std::vector<bool>{true, true});
    OpenMenu();
    LevelScroller* scroller = LevelScroller::instance.Get();
    ASSERT_EQ(scroller->objects.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(scroller->objects[i].Get()->lockImage.Get()->activeSelf(), i >= 3) << "planet " << i + 1;
    // Only the earned count is compared, the two medals stored for level 301; the total after the
    // slash depends on the catalogue.
    EXPECT_EQ(scroller->objects[2].Get()->challengesText.Get()->text.substr(0, 4), "2 / ");
    EXPECT_EQ(scroller->GetFocuseId(), 3) << "the highest planet is in focus";
    // A locked card in focus ignores the tap.
    scroller->SetFocuse(scroller->objects[3].Get());
    scroller->objects[3].Get()->ButtonClicked();
    EXPECT_FALSE(LevelPanel::Instance()->MapShowing());

    LevelPanel::Instance()->ShowSelectedPlanet(LevelManager::GetMissionBlockByLevelId(301), 3);
    LevelPanelBlock* map = FindObjectOfType<LevelPanelBlock>(true);
    for (int day = 1; day <= 20; ++day)
        EXPECT_EQ(map->buttons[day - 1].Get()->button.Get()->interactable, day <= 5) << "day " << day;
    const std::vector<Vector2>& lockedPath = map->lineRendererNotCompleted.Get()->Points;
    ASSERT_FALSE(lockedPath.empty());
    EXPECT_EQ(lockedPath.front(), LevelPanelBlock::ButtonPosition(5)) << "the locked path starts at the last released level";
}

TEST_F(MenuTest, PlayLoadsTheLevelThroughTheLoaderWithSavingAndNoStartPanel)
{
    OpenMenu();
    std::string asked;
    // Stands in for opening the loading scene, so the menu stays loaded. Reading sceneToLoad
    // inside the callback also proves that the loader sets it before it opens the scene.
    Loader::openLoadingScene = [&] { asked = *Loader::sceneToLoad; };
    SelectedLevelPanel* selected = SelectedLevelPanel::Instance();
    selected->ShowLevelPanel(101, *LevelManager::GetMissionDataByLevelId(101));
    selected->Load();
    EXPECT_EQ(asked, "101");
    EXPECT_TRUE(Loader::save);
    EXPECT_FALSE(Loader::sync);
    EXPECT_FALSE(Loader::showStartMenu);
}
