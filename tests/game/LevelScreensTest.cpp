// The level talking to the real screens, which answer its interfaces themselves: its start card,
// countdown, top bar, win panel, planet background and error dialog; a scene without them; and a
// screen that is gone answering no more.
#include "data/cloud/CloudScreens.h"
#include "data/cloud/ErrorModal.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "play/GameController.h"
#include "play/Panels.h"
#include "scenery/BackgroundManager.h"
#include "tests/game/GameFixture.h"
#include "ui/ChallengeObject.h"
#include "ui/InGameStartPanel.h"
#include "ui/InLevelUi.h"
#include "ui/LevelSlots.h"
#include "ui/LevelStartPanelIngame.h"
#include "ui/TopBarPanel.h"
#include "ui/WinPanel.h"

namespace {

constexpr int levelId = 203;  // planet 2: the background must follow the level, not a default

class LevelScreensTest : public support::GameTest {
protected:
    void SetUp() override
    {
        support::GameTest::SetUp();
        SaveManager::CheckSaves();  // a new player's record, which the win is stored into
        // The fixture's small level, as a level of planet 2 read from the content folder.
        std::string text = levelText;
        const std::string from = R"("id": 101, "theme": "moon")";
        text.replace(text.find(from), from.size(), R"("id": 203, "theme": "ice")");
        std::ofstream(content.File("levels/203.json")) << text;
        // The planet pictures, where the loader scene keeps them, one per planet.
        GameObject& root = SceneManager::RunWideScene().CreateObject("Backgrounds");
        root.UseTransform<RectTransform>();
        for (int planet = 1; planet <= 5; ++planet) {
            GameObject& bg = GameObject::Create("PlanetBg" + std::to_string(planet), &root.transform());
            bg.UseTransform<RectTransform>();
            pictures.emplace_back(bg.AddComponent<Image>());
        }
        BackgroundManager& manager = root.AddComponent<BackgroundManager>();
        manager.planetBgs = pictures;
        manager.Awake();
        backgrounds = &manager;
    }
    void TearDown() override
    {
        InLevelUi::Uninstall();
        Loader::showStartMenu = false;
        support::GameTest::TearDown();
    }

    // The level scene, loaded and past its first frames (its controller has started).
    GameController& OpenLevel()
    {
        SceneManager::LoadScene(std::to_string(levelId));
        Frames(3);
        EXPECT_EQ(ActiveScene(), std::to_string(levelId));
        GameController* gc = GameController::instance.Get();
        EXPECT_NE(gc, nullptr);
        return *gc;
    }
    static bool Playing()
    {
        const GameController* gc = GameController::instance.Get();
        return gc != nullptr && !gc->stop;
    }

    std::vector<Ref<Image>> pictures;
    Ref<BackgroundManager> backgrounds;
};

TEST_F(LevelScreensTest, ALevelWithItsInterfaceStartsShowsItsProgressAndItsWinOnTheRealScreens)
{
    InLevelUi::Install();
    Loader::showStartMenu = true;
    GameController& gc = OpenLevel();

    // The background shows the level's planet.
    ASSERT_NE(backgrounds->activeBg.Get(), nullptr);
    EXPECT_EQ(backgrounds->activeBg.Get(), pictures[1].Get());
    EXPECT_TRUE(pictures[1]->enabled());

    // The start card introduces the level and its button starts it, through the countdown.
    ::LevelStartPanelIngame* card = ::LevelStartPanelIngame::instance.Get();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->levelName.Get()->text, LevelSlots::Title(levelId));
    ASSERT_TRUE(card->startCallbackAction) << "the level's start action reached the card";
    EXPECT_TRUE(gc.stop);
    card->StartClicked();
    Frame();
    ::InGameStartPanel* countdown = ::InGameStartPanel::instance.Get();
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->timerText.Get()->text, "1");
    ASSERT_TRUE(RunUntil(Playing, 120));
    EXPECT_FALSE(countdown->content.Get()->activeSelf()) << "the countdown hid itself";

    // Stars, twists and time on the top bar.
    ::TopBarPanel* bar = ::TopBarPanel::instance.Get();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->starContent.Get()->childCount(), 1) << "one icon per star of the level";
    std::vector<int> shipTold;
    Subscription ship = Panels::TopBarPanel::OnUpdated.Subscribe([&](int n) { shipTold.push_back(n); });
    gc.AddStar();
    gc.TwistUsed(true);
    Frames(40, 1.0f / 30.0f);
    EXPECT_EQ(bar->LitStars(), 1);
    EXPECT_EQ(shipTold, (std::vector<int>{1})) << "the ship's stars are told too";
    EXPECT_EQ(bar->twistAmount.Get()->text, "1");
    EXPECT_GE(gc.time, 1.0f);
    EXPECT_EQ(bar->timer.Get()->text, ::TopBarPanel::TimerText(gc.time));

    // The win: the real panel with the score and the newly earned medal.
    gc.WinGame();
    ::WinPanel* win = FindObjectOfType<::WinPanel>(true);
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(RunUntil([win] { return win->gameObject().activeSelf(); }, 120)) << "no win panel";
    EXPECT_TRUE(win->topBarWin.Get()->activeSelf());
    EXPECT_FALSE(win->topBarFail.Get()->activeSelf());
    EXPECT_EQ(win->levelNameWin.Get()->text, LevelSlots::Title(levelId) + " complete!");
    const int score = LevelManager::GetScoreAtLevel(levelId);
    ASSERT_GT(score, 0);
    ASSERT_TRUE(gc.shownWin);
    EXPECT_EQ(gc.shownWin->score, score);
    EXPECT_EQ(win->bestResult.text.Get()->text, "Best: " + LevelSlots::ScoreText(score));
    EXPECT_TRUE(win->bestResult.newMark.Get()->activeSelf()) << "a first win is a new best";
    EXPECT_EQ(gc.shownWin->objectivesNew, (std::vector<bool>{true}));
    ChallengeObject* medal = win->challengeGroup[1].Get();
    EXPECT_TRUE(medal->transform().parent()->gameObject().activeSelf()) << "a single challenge takes the middle slot";
    Frames(20, 1.0f / 30.0f);
    EXPECT_TRUE(medal->rewardIcon.Get()->activeSelf()) << "the new medal is celebrated";
    EXPECT_EQ(medal->rewardText.Get()->text, "+10");
}

TEST_F(LevelScreensTest, WithoutItsInterfaceALevelStillStartsAndIsWonWithWarningsInsteadOfLosses)
{
    Loader::showStartMenu = true;
    LogCapture log;
    GameController& gc = OpenLevel();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "starts without its start card"));
    ASSERT_TRUE(RunUntil(Playing, 120)) << "the level waited for a card that is not there";

    std::vector<int> shipTold;
    Subscription ship = Panels::TopBarPanel::OnUpdated.Subscribe([&](int n) { shipTold.push_back(n); });
    gc.AddStar();
    EXPECT_EQ(shipTold, (std::vector<int>{1}));
    Frames(30, 1.0f / 30.0f);
    gc.ShowPause();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the level is not paused"));
    EXPECT_FALSE(gc.stop) << "no panel to resume from: the game goes on";
    gc.WinGame();
    ASSERT_TRUE(RunUntil([&gc] { return gc.shownWin.has_value(); }, 120));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is stored but not shown"));
    EXPECT_GT(LevelManager::GetScoreAtLevel(levelId), 0);
    EXPECT_EQ(Panels::WinPanel::Instance(), nullptr);
    // The HUD asked for every frame is simply absent, not an error per frame.
    for (const LogCapture::Line& line : log.lines)
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(LevelScreensTest, ALevelFileThatCannotBePlayedIsExplainedInTheErrorDialog)
{
    GameObject& canvas = SceneManager::RunWideScene().CreateObject("Canvas");
    canvas.UseTransform<RectTransform>();
    ErrorModal& modal = CloudScreens::BuildErrorModal(canvas.transform());
    SceneManager::RegisterScene("Menu", [](Scene& s) { s.CreateObject("MenuRoot"); });
    std::ofstream(content.File("levels/203.json")) << "{ \"format\": 1, \"id\": 203";
    LogCapture log;
    SceneManager::LoadScene(std::to_string(levelId));
    Frames(3);

    ASSERT_TRUE(modal.contentArea.Get()->activeSelf());
    EXPECT_EQ(modal.diplayName.Get()->text, "error");
    EXPECT_NE(modal.description.Get()->text.find("203.json"), std::string::npos) << modal.description.Get()->text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be played")) << "the whole message is in the log too";
    EXPECT_EQ(GameController::instance.Get(), nullptr) << "nothing of the broken level was built";
}

TEST_F(LevelScreensTest, TheScreensOfALevelAnswerOnlyWhileTheirSceneLives)
{
    InLevelUi::Install();
    OpenLevel();
    // Built inactive (not yet awake), the win panel answers all the same: screens register when
    // they are made.
    ::WinPanel* win = FindObjectOfType<::WinPanel>(true);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->gameObject().activeSelf());
    EXPECT_EQ(Panels::WinPanel::Instance(), static_cast<Panels::WinPanel*>(win));
    EXPECT_EQ(Panels::TopBarPanel::Instance(), static_cast<Panels::TopBarPanel*>(::TopBarPanel::instance.Get()));
    EXPECT_EQ(Panels::BackgroundManager::Instance(), static_cast<Panels::BackgroundManager*>(backgrounds.Get()));

    // Once the level is left for a scene without them, its screens answer no more (the run-wide
    // background stays).
    SceneManager::RegisterScene("Menu", [](Scene& s) { s.CreateObject("MenuRoot"); });
    SceneManager::LoadScene("Menu");
    Frames(2);
    EXPECT_EQ(Panels::WinPanel::Instance(), nullptr);
    EXPECT_EQ(Panels::TopBarPanel::Instance(), nullptr);
    EXPECT_EQ(Panels::CalloutPanel::Instance(), nullptr);
    EXPECT_NE(Panels::BackgroundManager::Instance(), nullptr);
}

}  // namespace
