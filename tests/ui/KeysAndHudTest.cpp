// What a player reads and does on the level's screens and the menu beyond the panels' own rules:
// the back key and Enter on every screen, the top bar's twist target, star room and AR button,
// the pause panel's sound switches, the developer page only for developers, and a level the
// developer page offers without a file.
#include "UiFixtures.h"
#include "platform/input/Input.h"
#include "play/GameController.h"
#include "play/GlassesMode.h"
#include "tests/support/TempDir.h"
#include "ui/BottomBar.h"
#include "ui/BottomBarButton.h"
#include "ui/DebugMenu.h"
#include "ui/InLevelUi.h"
#include "ui/LevelPanelBlock.h"
#include "ui/LevelStartPanelIngame.h"
#include "ui/MenuScene.h"
#include "ui/PanelAnimator.h"
#include "ui/SelectedLevelPanel.h"
#include "ui/Settings.h"
#include "ui/TopBarPanel.h"
#include "ui/UnlockPanel.h"
#include "ui/WinPanel.h"

#include <filesystem>

using uifixtures::UiTest;

namespace {

// A null object counts as not visible, so a check for hidden passes for an object that was never
// made. Active in the hierarchy means that its parents are active too.
bool Visible(const GameObject* go) { return go != nullptr && go->activeInHierarchy(); }
bool Visible(const Ref<GameObject>& go) { return Visible(go.Get()); }
// Needs all three: the panel still exists, its object and parents are active, and the animator
// counts itself as shown. After a close some tests let half a second pass before asking.
bool IsOpen(const Ref<PanelAnimator>& a) { return a.Get() != nullptr && a->gameObject().activeInHierarchy() && a->isShown(); }

// One key press: down in one frame, up in the next.
void Press(KeyCode key)
{
    Input::BeginFrame();
    Input::SetKey(key, true);
    Engine::Tick(1.0f / 60.0f);
    // The release gets a tick of its own, so a second Press of the same key is a new press and not
    // a key still held down.
    Input::BeginFrame();
    Input::SetKey(key, false);
    Engine::Tick(1.0f / 60.0f);
}

// A level of the shipped content with its interface, as the game opens it.
class LevelHudTest : public UiTest {
protected:
    // Loads the level file, builds level and interface into a new scene, runs one frame and then
    // fetches the pointers the tests use. The pointers belong to that scene, so a further call
    // replaces them; a test that opens several levels must not keep old ones.
    void OpenLevel(int id, bool startCard = false)
    {
        // Set before the scene opens, because the level needs it to decide whether it begins with
        // the start card. TearDown puts it back.
        Loader::showStartMenu = startCard;
        Result<LevelFile> level = LevelBuilder::Load(LevelBuilder::LevelPath(id));
        ASSERT_TRUE(level.ok()) << level.error();
        // The closure takes its own copy of the level file, so building the scene does not depend
        // on the local result.
        const LevelFile file = *level;
        Open(std::to_string(id), [file](Scene& scene) {
            LevelBuilder::Build(scene, file);
            InLevelUi::Build(scene);
        });
        Frame();
        gc = GameController::instance.Get();
        ASSERT_NE(gc, nullptr);
        win = FindObjectOfType<WinPanel>(true);
        bar = FindObjectOfType<TopBarPanel>(true);
        ASSERT_NE(win, nullptr);
        ASSERT_NE(bar, nullptr);
    }
    // The AR service and the start card flag are static and would reach the next test in the same
    // process, so they are put back before the base fixture ends.
    void TearDown() override
    {
        ArMode::service.reset();
        Loader::showStartMenu = false;
        UiTest::TearDown();
    }
    void Play()
    {
        // stop stays true during the countdown. The limit of 200 frames turns a countdown that
        // hangs into a failed test instead of an endless loop.
        for (int i = 0; i < 200 && gc->stop; ++i)
            Frame();
        ASSERT_FALSE(gc->stop) << "the countdown never ended";
    }
    // The same WinPanel serves as pause panel and as win panel, so its being open is not enough:
    // the top bar must be showing as well.
    bool PauseShowing() const { return IsOpen(win->animator) && Visible(win->topBar); }

    GameController* gc = nullptr;
    WinPanel* win = nullptr;
    TopBarPanel* bar = nullptr;
};

TEST_F(LevelHudTest, BackPausesAPlayedLevelAndResumesItFromThePause)
{
    OpenLevel(102);
    Play();
    // Press runs two ticks, down and up. If pausing and resuming both answered to one press, the
    // panel would already be closed again at the next check.
    Press(KeyCode::Escape);
    EXPECT_TRUE(PauseShowing()) << "the first press pauses, and the same press does not resume";
    EXPECT_TRUE(gc->stop);
    Press(KeyCode::Escape);
    // Gives the closing animation time to finish before the panel is checked.
    Seconds(0.5f);
    EXPECT_FALSE(IsOpen(win->animator)) << "the second press resumes";
    EXPECT_FALSE(gc->stop);
    EXPECT_EQ(Time::timeScale, 1.0f);
    // Enter resumes too.
    Press(KeyCode::Escape);
    ASSERT_TRUE(PauseShowing());
    Press(KeyCode::Return);
    EXPECT_FALSE(gc->stop);
}

TEST_F(LevelHudTest, BackOnAFinishedLevelLeavesItAndClosesTheUnlockPopupFirst)
{
    std::vector<std::string> opened;
    // Stands in for the loading screen: leaving the level just records the name of the scene that
    // would be loaded.
    Loader::openLoadingScene = [&opened] { opened.push_back(*Loader::sceneToLoad); };
    OpenLevel(102);
    win->ShowWinPanel(1, 1014, 0, {true, false, false}, {true, false, false}, gc->mission.challenges, 0);
    UnlockPanel* unlock = FindObjectOfType<UnlockPanel>(true);
    ASSERT_NE(unlock, nullptr);
    unlock->ShowPanel(content.items.back(), nullptr);
    Frame();
    Press(KeyCode::Escape);
    EXPECT_FALSE(Visible(unlock->content)) << "the popup on top closes first";
    EXPECT_TRUE(opened.empty());
    Press(KeyCode::Escape);
    // Exactly one entry, so the first Escape closed the popup without also leaving the level.
    EXPECT_EQ(opened, (std::vector<std::string>{"Menu"})) << "then back leaves the finished level";
}

TEST_F(LevelHudTest, EnterStartsALevelFromItsStartCard)
{
    OpenLevel(102, true);
    LevelStartPanelIngame* card = FindObjectOfType<LevelStartPanelIngame>(true);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(IsOpen(card->animator));
    EXPECT_TRUE(gc->stop);
    Press(KeyCode::Return);
    // This is the real check: Play fails if stop never clears, which is what would happen if Enter
    // had not started the level from its card.
    Play();
}

TEST_F(LevelHudTest, TheTwistCounterShowsTheTwistsTheChallengeAllows)
{
    OpenLevel(102);
    // 102's challenges: at most 3 twists.
    ASSERT_EQ(TopBarPanel::TwistTarget(gc->mission), 3);
    EXPECT_EQ(bar->twistAmount.Get()->text, "0 / 3");
    Play();
    // The twist is reported straight to the controller, with no cube moved. No frame runs before
    // the next check, so the text has to change within this call.
    gc->TwistUsed(true);
    EXPECT_EQ(bar->twistAmount.Get()->text, "1 / 3");
    // A target of 0 stands for no twist challenge, which leaves out the slash and the limit.
    EXPECT_EQ(TopBarPanel::TwistText(4, 0), "4") << "a level without a twist challenge shows the count alone";
    // A challenge for an exact number of twists gives a target too: 6 is taken, and the 30 of the
    // time challenge beside it is not mistaken for one.
    EXPECT_EQ(TopBarPanel::TwistTarget(MissionData{{{ChallengeType::EqualTwists, 6, 10}, {ChallengeType::MaxTime, 30, 10}}}), 6);
}

// An AR service that answers at once, counting the questions.
struct AnsweringAr : ArService {
    bool supported = false;
    int asked = 0;
    void ArSupported(std::function<void()> yes, std::function<void()> no) override
    {
        ++asked;
        // Calls back before returning, so a test needs no waiting. supported picks the answer, and
        // asked has already counted the question by then.
        supported ? yes() : no();
    }
    void ActivateAr() override {}
    void DeactivateAr() override {}
    Camera* getArCamera() override { return nullptr; }
    std::vector<ArPose> Raycast(const Vector2&) override { return {}; }
};

// The button stands where the host offers AR at all; whether this device runs it is asked only
// when the player presses it (asking spends the run's wait and a "no" shows an error).
TEST_F(LevelHudTest, TheArButtonShowsWhereThereIsAnArServiceAndAsksNothingUntilPressed)
{
    struct Case {
        const char* name;
        bool service, shown;
    };
    for (const Case c : {Case{"no AR service", false, false}, Case{"an AR service", true, true}}) {
        SCOPED_TRACE(c.name);
        // Clears the service first, so a round does not inherit the one before it, and sets the
        // new one before the level opens.
        ArMode::service.reset();
        std::shared_ptr<AnsweringAr> ar;
        if (c.service) {
            ar = std::make_shared<AnsweringAr>();
            ArMode::service = ar;
        }
        OpenLevel(103);
        Frame();
        EXPECT_EQ(Visible(bar->arButton), c.shown);
        EXPECT_FALSE(Visible(bar->arButtonLoading));
        if (ar) {
            // supported is left false here and the button is shown all the same: it depends on
            // there being a service, not on what the service would answer.
            EXPECT_EQ(ar->asked, 0);
        }
    }
}

TEST_F(LevelHudTest, EveryStarIconSitsClearOfTheButtonsOnTheRight)
{
    auto ar = std::make_shared<AnsweringAr>();
    ar->supported = true;
    ArMode::service = ar;
    // 109 and 120 carry three and four stars: the row reaches the AR button only from three on.
    for (int id : {102, 103, 105, 109, 120}) {
        SCOPED_TRACE(id);
        OpenLevel(id);
        Frame();
        ASSERT_TRUE(Visible(bar->arButton));
        // World rectangles are used because the stars and the button have different parents, so
        // their local positions cannot be compared.
        const Rect arRect = static_cast<RectTransform&>(bar->arButton->transform()).WorldRect();
        Transform* stars = bar->starContent.Get();
        // Without this the loop below would pass on an empty row. It also makes sure that the
        // icons measured are as many as the level's stars.
        ASSERT_EQ(stars->childCount(), gc->StarCount());
        for (int i = 0; i < stars->childCount(); ++i) {
            const Rect star = static_cast<RectTransform*>(stars->GetChild(i))->WorldRect();
            // The star's right edge must lie strictly left of the button's left edge; touching
            // already fails.
            EXPECT_LT(star.x + star.width, arRect.x) << "star " << i << " under the AR button";
        }
    }
}

TEST_F(LevelHudTest, ThePausePanelSwitchesMusicAndSoundAndSaysWhichIsOn)
{
    int reread = 0;
    // Counts how often the switches ask for the volumes to be read again. Two clicks come before
    // the check, so it must stand at 2 there.
    Settings::volumesChanged = [&reread] { ++reread; };
    OpenLevel(102);
    Play();
    gc->ShowPause();
    ASSERT_TRUE(Visible(win->soundSwitches));
    EXPECT_EQ(win->musicSwitchText.Get()->text, "Music on");
    EXPECT_EQ(win->sfxSwitchText.Get()->text, "Sound on");
    win->SwitchClicked("music");
    EXPECT_EQ(win->musicSwitchText.Get()->text, "Music off");
    // The second argument is the value for a missing entry, so a 0 can only come from the click
    // having stored it.
    EXPECT_EQ(SaveManager::GetPref("music", 1), 0);
    win->SwitchClicked("sfx");
    EXPECT_EQ(win->sfxSwitchText.Get()->text, "Sound off");
    EXPECT_EQ(reread, 2) << "the players read their volumes again at once";
    win->SwitchClicked("music");
    EXPECT_EQ(win->musicSwitchText.Get()->text, "Music on");
    // Not on the win.
    win->ShowWinPanel(1, 1014, 0, {false, false, false}, {false, false, false}, gc->mission.challenges, 0);
    EXPECT_FALSE(Visible(win->soundSwitches));
    // The hook refers to a local of this test, so it must not outlive it.
    Settings::volumesChanged = nullptr;
}

class MenuKeysTest : public UiTest {
protected:
    void OpenMenu(bool developer = false)
    {
        // Set before the menu is built, because Build decides then whether the developer page
        // exists.
        MenuScene::showDeveloperPage = developer;
        Open(MenuScene::name, [](Scene& scene) { MenuScene::Build(scene); });
        Frame();
        page = LevelPanel::Instance();
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        MenuScene::showDeveloperPage = false;
        UiTest::TearDown();
    }
    // Looks the dialog up on each call, hidden or not, so no pointer from an earlier scene is
    // kept.
    SelectedLevelPanel* Dialog() const { return FindObjectOfType<SelectedLevelPanel>(true); }
    LevelPanel* page = nullptr;
};

TEST_F(MenuKeysTest, EnterLeadsFromThePlanetsToPlayingAndBackLeadsOutAgain)
{
    std::vector<std::string> opened;
    Loader::openLoadingScene = [&opened] { opened.push_back(*Loader::sceneToLoad); };
    // Set before the menu opens: 104 makes planet 1 the focused one and day 4 its newest level,
    // which the second Enter must pick.
    LevelManager::HighestLevel(104);
    OpenMenu();
    ASSERT_FALSE(page->MapShowing());
    Press(KeyCode::Return);
    ASSERT_TRUE(page->MapShowing()) << "Enter opens the focused planet";
    Press(KeyCode::Return);
    ASSERT_TRUE(IsOpen(Dialog()->animator)) << "Enter opens the newest level";
    EXPECT_EQ(Dialog()->tmpClickedLevel, 104);

    Press(KeyCode::Escape);
    Seconds(0.5f);
    EXPECT_FALSE(IsOpen(Dialog()->animator)) << "back closes the level dialog";
    EXPECT_TRUE(page->MapShowing());
    Press(KeyCode::Escape);
    EXPECT_FALSE(page->MapShowing()) << "back leaves the map for the planets";
    Press(KeyCode::Escape);
    EXPECT_TRUE(opened.empty()) << "back on the planets does nothing";

    // Three presses take the whole way again: planet to map, map to dialog, dialog to play. The
    // one entry shows that the first two did not start anything.
    Press(KeyCode::Return);
    Press(KeyCode::Return);
    Press(KeyCode::Return);
    EXPECT_EQ(opened, (std::vector<std::string>{"104"})) << "Enter plays it";
}

TEST_F(MenuKeysTest, TheDeveloperPageIsThereOnlyForDevelopers)
{
    OpenMenu();
    EXPECT_EQ(FindObjectOfType<DebugMenu>(true), nullptr);
    BottomBar* bar = BottomBar::Instance();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->transform().childCount(), 4) << "levels, collection, objectives, settings";
    OpenMenu(true);
    EXPECT_NE(FindObjectOfType<DebugMenu>(true), nullptr);
    // The bar is fetched anew, since opening the menu a second time made a new scene and the
    // earlier pointer belongs to the old one.
    EXPECT_EQ(BottomBar::Instance()->transform().childCount(), 5);
}

TEST_F(MenuKeysTest, ALevelWithoutAFileSaysSoInsteadOfOfferingPlay)
{
    std::vector<std::string> opened;
    Loader::openLoadingScene = [&opened] { opened.push_back(*Loader::sceneToLoad); };
    OpenMenu(true);
    SaveManager::allLevels = true;
    // A content folder with 101's file alone: the catalogue lists 505, whose file is missing.
    support::TempDir content;
    // Inside this test content means the temporary folder and hides the fixture's member of the
    // same name.
    std::filesystem::create_directories(content.File("levels"));
    std::filesystem::copy_file(LevelBuilder::LevelPath(101), content.File("levels/101.json"));
    // Comes after the copy, because LevelPath looks in the current content folder and would
    // otherwise name the new, empty one as the source. The menu is open already, so the catalogue
    // still lists 505 and only the file is missing.
    LevelBuilder::SetContentDir(content.path());
    const MissionData* missing = LevelManager::GetMissionDataByLevelId(505);
    ASSERT_NE(missing, nullptr);
    SelectedLevelPanel* dialog = Dialog();
    dialog->ShowLevelPanel(505, *missing);
    EXPECT_FALSE(Visible(dialog->playButton));
    ASSERT_TRUE(Visible(&dialog->unavailable->gameObject()));
    EXPECT_EQ(dialog->unavailable.Get()->text, "Level 505 is not made yet");
    Press(KeyCode::Return);
    EXPECT_TRUE(opened.empty());
    // The same dialog is used again for a level that has its file, so the message must go and the
    // button return; neither may stick from the level before.
    dialog->ShowLevelPanel(101, *LevelManager::GetMissionDataByLevelId(101));
    EXPECT_TRUE(Visible(dialog->playButton));
    EXPECT_FALSE(Visible(&dialog->unavailable->gameObject()));
}

}  // namespace
