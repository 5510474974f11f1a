// After the game's last level the win panel says the last planet is done and its next button
// reads "Menu" and goes home; every earlier level offers the next one, the level before the last
// one included.
#include "tests/play/PlayFixtures.h"
#include "tests/ui/UiFixtures.h"

#include "levels/LevelParser.h"
#include "mechanics/steam/WallDeactivate.h"
#include "platform/core/SceneManager.h"
#include "play/GameController.h"
#include "play/LevelBuilder.h"
#include "progression/CatalogueLoader.h"
#include "progression/LevelManager.h"
#include "ui/InLevelUi.h"
#include "ui/WinPanel.h"

namespace {

// A one-walk level under a given id.
LevelFile Walk(int id)
{
    // The id is spliced in between two raw strings, so Walk(519) and Walk(520) give levels that
    // differ in nothing but their id.
    const std::string text = R"({
      "format": 1, "id": )" + std::to_string(id) +
                             R"(, "theme": "steam", "size": 3,
      "tiles": [{"tile": "front,1,0", "shape": "S", "turn": 1}, {"tile": "front,1,1", "shape": "S", "turn": 1},
                {"tile": "front,1,2", "shape": "D", "turn": 3}],
      "astronaut": "front,1,0", "ship": {"tile": "front,1,2", "flag": "front,0,2"},
      "stars": [{"tile": "front,1,1"}],
      "challenges": [{"requirementType": "MaxTwists", "value": 1, "expReward": 10}],
      "solution": {"twists": 0, "optimal": true, "actions": ["walk front,1,1", "walk front,1,2"]}
    })";
    LevelParse parse = LevelParser::Parse(text);
    EXPECT_TRUE(parse.level.has_value() && parse.issues.empty());
    // A failed parse is recorded by the EXPECT above and the test goes on with an empty level; an
    // ASSERT cannot stand here, since it needs a function that returns void.
    return parse.level.value_or(LevelFile{});
}

// Shows the win panel without playing anything: the small level is built with its UI and the panel
// is called directly with made-up results.
class LastPlanetTest : public uifixtures::UiTest {
protected:
    WinPanel& Win(int id)
    {
        const LevelFile file = Walk(id);
        // The scene takes the id as its name. The lambda holds its own copy of the level, so it
        // does not depend on this function's local.
        Open(std::to_string(id), [file](Scene& scene) {
            LevelBuilder::Build(scene, file);
            InLevelUi::Build(scene);
        });
        Frame();
        // Inactive objects are searched too, because the panel is looked up before anything has
        // shown it.
        WinPanel* win = FindObjectOfType<WinPanel>(true);
        GameController* gc = GameController::instance.Get();
        EXPECT_TRUE(win != nullptr && gc != nullptr);
        // The numbers and flags are invented here; only the challenges come from the mission of
        // the level just built.
        win->ShowWinPanel(1, 10, 0, {true}, {true}, gc->mission.challenges, 0);
        return *win;
    }
    static std::string NextLabel(WinPanel& win) { return win.nextButton->GetComponentInChildren<Text>(true)->text; }
    // The note's parent is what gets read, and through the whole hierarchy: this is true only if
    // the parent and everything above it, the panel's own chain included, is active.
    static bool NoteShown(WinPanel& win) { return win.lastPlanetNote->transform().parent()->gameObject().activeInHierarchy(); }
};

TEST_F(LastPlanetTest, WinningTheLastLevelSaysTheLastPlanetIsDoneAndGoesHome)
{
    LevelManager::HighestLevel(520);
    WinPanel& win = Win(520);
    EXPECT_TRUE(NoteShown(win));
    EXPECT_EQ(win.lastPlanetNote->text, "The last planet is done: every planet is yours!");
    EXPECT_EQ(NextLabel(win), "Menu");
    win.NextClicked();
    // The click leaves its target in an optional. The ASSERT ends the test if it is empty, as the
    // next line dereferences it.
    ASSERT_TRUE(Loader::sceneToLoad.has_value());
    EXPECT_EQ(*Loader::sceneToLoad, "Menu");
}

TEST_F(LastPlanetTest, EveryOtherLevelOffersTheNextOne)
{
    // The two edges: 420 ends a planet but not the game, and 519 is one short of the last level,
    // 520.
    for (int id : {420, 519}) {
        SCOPED_TRACE(id);
        LevelManager::HighestLevel(id);
        WinPanel& win = Win(id);
        EXPECT_FALSE(NoteShown(win));
        EXPECT_EQ(NextLabel(win), "Next");
    }
}

}  // namespace

// Planet 5's ends as the player meets them: the shipped levels 420, 519 and 520 played through
// their stored solutions with the level's real screens, the win panel read as shown, its next
// button pressed.
namespace {
// Unlike LastPlanetTest, the panel here is reached by a real win, so what it shows comes from the
// game's own results.
class PlanetEndsTest : public playfixtures::LevelTest {
protected:
    void SetUp() override
    {
        playfixtures::LevelTest::SetUp();
        Result<ProgressionContent> content = CatalogueLoader::LoadAll(LevelBuilder::ContentDir());
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no level is played
        // without its missions.
        ASSERT_TRUE(content.ok()) << content.error();
        LevelManager::SetMissions(std::make_shared<const Missions>(content->missions));
        // Only stored here; the replay runs it later, so the panels are in place for the level it
        // opens.
        replay.afterReset = [] {
            InLevelUi::Install();  // the real panels, not the stand-ins
            LevelBuilder::Register();
        };
    }
    void TearDown() override
    {
        // Install is a static call that outlives this fixture, so it is undone here, before the
        // base class cleans up, and later tests do not inherit the real panels.
        InLevelUi::Uninstall();
        playfixtures::LevelTest::TearDown();
    }
    // The shipped level won; its win panel once shown.
    WinPanel* Win(int id)
    {
        LevelManager::HighestLevel(id);
        const Result<void> opened = replay.Open(LevelBuilder::LevelPath(id));
        EXPECT_TRUE(opened.ok()) << opened.error();
        const ReplayOutcome outcome = replay.PlaySolution();
        EXPECT_TRUE(outcome.won) << outcome.failure;
        WinPanel* win = FindObjectOfType<WinPanel>(true);
        EXPECT_NE(win, nullptr);
        // The panel can exist while still hidden, so the game runs on for up to 5 seconds until it
        // is active. Null means missing or never shown, and each test asserts on it before use.
        if (win == nullptr || !replay.RunUntil([win] { return win->gameObject().activeInHierarchy(); }, 5.0f))
            return nullptr;
        return win;
    }
    static std::string NextLabel(WinPanel& win) { return win.nextButton->GetComponentInChildren<Text>(true)->text; }
    static bool NoteShown(WinPanel& win) { return win.lastPlanetNote->transform().parent()->gameObject().activeInHierarchy(); }
};
}  // namespace

TEST_F(PlanetEndsTest, AfterPlanetFoursLastLevelTheNextButtonOpensTheSteamPlanet)
{
    WinPanel* win = Win(420);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(NoteShown(*win));
    EXPECT_EQ(NextLabel(*win), "Next");
    // Ids do not run on across planets: the level after 420 is 501, not 421, so this win has to
    // release 501.
    EXPECT_TRUE(LevelManager::IsLevelReleased(501));
    win->NextClicked();
    ASSERT_TRUE(Loader::sceneToLoad.has_value());
    EXPECT_EQ(*Loader::sceneToLoad, "501");
    // The click only requested the scene; these frames let the load happen before the active scene
    // is read.
    replay.Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "501");
    // Finding the device shows that the level's content was built, not just a scene of that name
    // opened.
    EXPECT_NE(FindObjectOfType<WallDeactivate>(), nullptr) << "501's floor button was not built";
}

TEST_F(PlanetEndsTest, TheLevelBeforeTheLastLeadsOnToIt)
{
    WinPanel* win = Win(519);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(NoteShown(*win));
    EXPECT_EQ(NextLabel(*win), "Next");
    win->NextClicked();
    ASSERT_TRUE(Loader::sceneToLoad.has_value());
    // Inside a planet the next id is simply one higher, 519 to 520.
    EXPECT_EQ(*Loader::sceneToLoad, "520");
}

TEST_F(PlanetEndsTest, TheLastLevelsWinSaysTheLastPlanetIsDoneAndGoesHome)
{
    WinPanel* win = Win(520);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(NoteShown(*win));
    EXPECT_EQ(win->lastPlanetNote->text, "The last planet is done: every planet is yours!");
    EXPECT_EQ(NextLabel(*win), "Menu");
    win->NextClicked();
    ASSERT_TRUE(Loader::sceneToLoad.has_value());
    EXPECT_EQ(*Loader::sceneToLoad, "Menu");
}
