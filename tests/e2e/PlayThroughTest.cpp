// The whole game as a new player meets it, headless, pressing the interface by name the way a
// player does: the start screen, the menu, planet 1's map, level 101 played through its stored
// solution and won with medals and experience, the next level from the win panel, an unlocked
// item presented and equipped, the music switched off, home — then the game torn down and booted
// again on the same data folder, where the progress, the equipped item and the setting are back.
#include "UiDriver.h"

#include "data/startup/StartUpServices.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "data/store/StartUpBundles.h"
#include "game/GameBoot.h"
#include "platform/content/AppDataFolder.h"
#include "platform/content/BundleScenes.h"
#include "platform/content/ContentBundle.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "play/CharacterMovement.h"
#include "play/CubeMotion.h"
#include "play/GameController.h"
#include "play/LevelBuilder.h"
#include "play/Loader.h"
#include "play/Player.h"
#include "play/TilePlaces.h"
#include "progression/ExperienceManager.h"
#include "progression/LevelManager.h"
#include "tests/support/FreshDataFolder.h"
#include "tools/BundleCommand.h"
#include "ui/ExperienceBar.h"
#include "ui/ItemToUnlock.h"
#include "ui/LevelPanel.h"
#include "ui/MenuScene.h"
#include "ui/UnlockPanel.h"
#include "ui/WinPanel.h"

#include <gtest/gtest.h>

namespace {

std::string Active() { return SceneManager::GetActiveScene().name(); }

// A missing player or movement component counts as standing still. The waits poll this on each
// frame, also while a scene is still loading, so it must cope with both being absent.
bool Walking()
{
    const Player* p = Player::basePlayer.Get();
    const CharacterMovement* m = p != nullptr ? p->GetComponent<CharacterMovement>() : nullptr;
    return m != nullptr && m->IsPlayerInMove();
}
bool Won()
{
    const GameController* gc = GameController::instance.Get();
    return gc != nullptr && gc->won;
}
// The level's win panel is on screen with its win header.
bool WinPanelShowing()
{
    // Both flags are needed: the panel must be visible through all its parents, and the win header
    // must itself be switched on, since the panel alone does not tell that the level was won.
    const WinPanel* win = WinPanel::instance.Get();
    return win != nullptr && win->gameObject().activeInHierarchy() && win->topBarWin.Get()->activeSelf();
}
// Neither the astronaut nor the planet moves. Without a planet this is also true, so it says
// nothing about a level being open; WaitForLevel has to come first.
bool Resting()
{
    const CubeMotion* cube = CubeMotion::instance.Get();
    return !Walking() && !(cube != nullptr && cube->IsCubeRotating());
}

// The fixture plays one player's story over two runs of the program. Boot and ShutDown clear the
// static state the game keeps between scenes, while the two folders stay members of the fixture,
// so what the first run saved is there for the second.
class PlayThroughTest : public ::testing::Test {
protected:
    // Only packs the content into the app folder. Booting is left to the test, because it has to
    // happen twice on the same packed bundles.
    void SetUp() override
    {
        Result<std::vector<BundleCommand::Packed>> packed = BundleCommand::Pack(LevelBuilder::ContentDir(), app.path());
        ASSERT_TRUE(packed) << packed.error();
    }
    void TearDown() override
    {
        // Runs after a failed assertion too, and a second time when the test has already shut the
        // game down itself, so each reset in ShutDown must bear being repeated. The folder path is
        // cleared last, once nothing is loaded from it.
        ShutDown();
        AppDataFolder::SetPath("");
    }

    // The program's start: a fresh engine on the same data folder, the game installed, "Start".
    void Boot()
    {
        // All state left in memory goes before anything is installed. Emptying SaveLoad::current
        // matters most for the restart: if it stayed, the progress checks would pass on the old
        // objects without reading the disk.
        Engine::Reset();
        Prefs::Reload();
        SaveLoad::current.reset();
        SaveManager::Reset();
        StartUpServices::Reset();
        StartUpBundles::Reset();
        ContentBundle::ResetAll();
        Loader::Reset();
        LevelManager::Reset();
        LevelPanel::ResetMemory();
        Input::Reset();
        Time::timeScale = 1.0f;
        // Taps and drags are given in pixels of this window, so its size is set before the first
        // scene loads.
        Screen::SetSize(540, 960);
        AppDataFolder::SetPath(app.path());
        GameBoot::Install();
        MenuScene::Register();
        // Comes after Install and Register, so the game's and the menu's set-up is in place when
        // the first scene opens.
        SceneManager::LoadScene("Start");
    }
    void ShutDown()
    {
        // Leaves the data folder and the app path alone, so a later Boot finds the same saves and
        // bundles.
        StartUpBundles::Reset();
        ContentBundle::ResetAll();
        BundleScenes::ClearDecoders();
        StartUpServices::Reset();
        Loader::Reset();
        LevelManager::Reset();
        Input::Reset();
        Engine::Reset();
        SaveLoad::current.reset();
    }

    // Waits for the element first, since panels and scenes come in some frames after the tap that
    // opens them. The helpers return void because the ASSERT macros require it; a failed one
    // leaves the helper, not the test body that called it.
    void Tap(const std::string& name)
    {
        ASSERT_TRUE(finger.RunUntil([&] { return e2e::UiDriver::Find(name) != nullptr; }, 5.0f))
            << "\"" << name << "\" never appeared (scene " << Active() << ")";
        const std::string error = finger.Tap(name);
        ASSERT_EQ(error, "") << error;
    }
    void ReachMenu()
    {
        Boot();
        Tap("StartButton");
        ASSERT_TRUE(finger.RunUntil([] { return Active() == "Menu"; }, 10.0f)) << "still in " << Active();
        finger.Frames(30);  // the carousel settles on the planet in focus
    }
    void WaitForLevel(const std::string& id)
    {
        // The scene's name alone is not enough: the steps that follow read the controller, so it
        // must exist as well.
        ASSERT_TRUE(finger.RunUntil([&] { return Active() == id && GameController::instance.Get() != nullptr; }, 20.0f))
            << "level " << id << " did not open (scene " << Active() << ")";
    }
    void WaitForPlay()
    {
        ASSERT_TRUE(finger.RunUntil(
            [] {
                // The controller's stop flag holds the level during the countdown; play begins
                // when it drops.
                const GameController* gc = GameController::instance.Get();
                return gc != nullptr && !gc->stop;
            },
            10.0f))
            << "the countdown never ended";
    }

    // The level's stored solution, played with a finger on the tiles.
    void PlaySolution(int levelId)
    {
        Result<LevelFile> file = LevelBuilder::Load(LevelBuilder::LevelPath(levelId));
        ASSERT_TRUE(file) << file.error();
        ASSERT_TRUE(file->solution.has_value());
        const int size = file->size;
        // Finds the tile now standing at a place of the planet and gives its pixel. Twists move
        // tiles to other places, so the position is looked up anew for each gesture and never
        // kept. Returns false, leaving the output as it was, when the planet, the tile or the
        // camera is missing.
        auto screenOf = [size](const TileRef& place, Vector2& at) {
            const CubeMotion* cube = CubeMotion::instance.Get();
            GameObject* face = cube != nullptr ? TilePlaces::FaceAt(place, cube->transform(), size) : nullptr;
            const Camera* cam = Camera::Main();
            if (face == nullptr || cam == nullptr)
                return false;
            at = Vector2(cam->WorldToScreenPoint(face->transform().position()));
            return true;
        };
        for (const SolutionAction& action : file->solution->actions) {
            // A tile's pixel is only worth reading once the planet has stopped turning and the
            // astronaut has stopped walking.
            ASSERT_TRUE(finger.RunUntil(Resting, 30.0f)) << "the planet never came to rest";
            Vector2 a, b;
            ASSERT_TRUE(screenOf(action.tile, a)) << "no tile " << TileRefText(action.tile);
            if (action.kind == SolutionActionKind::Twist) {
                ASSERT_TRUE(screenOf(action.to, b)) << "no tile " << TileRefText(action.to);
                // The count is taken before the swipe because Resting can still be true on the
                // frame before the turn begins. With 0 twists used before, the wait ends only when
                // the counter reads 1 or more and the planet is at rest again.
                const int before = GameController::instance.Get()->twistsUsed;
                finger.Drag(a, b, 8);
                ASSERT_TRUE(
                    finger.RunUntil([before] { return GameController::instance.Get()->twistsUsed > before && Resting(); }, 10.0f))
                    << "the swipe did not twist the planet";
            } else if (action.kind == SolutionActionKind::Walk) {
                // A star on the way stops the astronaut; a player taps the tile again.
                for (int attempt = 0; attempt < 4 && !Won(); ++attempt) {
                    // With one star on the way, the first tap ends at the star, the place check
                    // below fails, and the second tap goes on to the tile. Four taps without
                    // arriving raise no error here; a later step or the final wait for the win
                    // reports it.
                    ASSERT_TRUE(screenOf(action.tile, a));
                    finger.Down(a);
                    finger.Up();
                    // Gives the walk time to begin; otherwise the next wait would see an astronaut
                    // not yet moving and pass at once. The result is ignored, as a tap may start
                    // no walk, and then the loop simply goes on.
                    finger.RunUntil([] { return Walking() || Won(); }, 0.5f);
                    ASSERT_TRUE(finger.RunUntil([] { return !Walking(); }, 30.0f));
                    const Player* p = Player::basePlayer.Get();
                    // The closing animation has begun, so no more taps are needed, only time for
                    // the win to be registered.
                    if (p != nullptr && p->GetComponent<CharacterMovement>()->endAnimation) {
                        finger.RunUntil(Won, 5.0f);
                        break;
                    }
                    // The astronaut hangs two levels below the tile it stands on. That tile's
                    // position, taken into the planet's own space, gives its place whatever way
                    // the planet is turned, and this is compared with the action's target.
                    const Transform* walk = p != nullptr ? p->transform().parent() : nullptr;
                    const Transform* face = walk != nullptr ? walk->parent() : nullptr;
                    if (face != nullptr &&
                        TilePlaces::PlaceOfLocal(CubeMotion::instance.Get()->transform().InverseTransformPoint(face->position()),
                                                 size) == action.tile)
                        break;
                }
            } else {
                FAIL() << "turning the planet is not played by this run";
            }
        }
        // The win flag and the panel are awaited apart, so a solution that fails and a panel that
        // stays away give different messages.
        ASSERT_TRUE(finger.RunUntil(Won, 5.0f)) << "the solution did not win level " << levelId;
        ASSERT_TRUE(finger.RunUntil(WinPanelShowing, 4.0f)) << "no win panel";
    }

    // Both folders live as long as the fixture, across Boot and ShutDown, which is what lets the
    // second run find the first one's progress.
    support::FreshDataFolder player;
    support::TempDir app;
    e2e::UiDriver finger;
};

TEST_F(PlayThroughTest, FromTheStartScreenThroughTwoLevelsAndBackAfterARestart)
{
    ReachMenu();
    // The starting point for the later checks: each of the two wins moves this on by one, to 102
    // and then 103.
    ASSERT_EQ(LevelManager::HighestLevel(), 101) << "a new player";

    // Planet 1's card, its map, level 1's card, play.
    Tap("PlanetCard1");
    ASSERT_TRUE(finger.RunUntil(
        [] { return e2e::UiDriver::Find("LevelPanelBlock") != nullptr && e2e::UiDriver::Find("ContentArea") != nullptr; }, 2.0f));
    Tap("LevelButton1");
    Tap("PlayButton");
    WaitForLevel("101");
    WaitForPlay();
    PlaySolution(101);

    // Medals celebrated, experience counted up.
    WinPanel* win = WinPanel::instance.Get();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->topBarWin.Get()->activeSelf());
    // The bar's routine is also not running before it starts, so the amount done must be above
    // zero to show that it has run.
    ASSERT_TRUE(
        finger.RunUntil([&] { return !win->expBar.Get()->fadeBarRoutineRunning && win->expBar.Get()->amountDone > 0; }, 8.0f));
    finger.Frames(120);
    const int expAfterFirst = ExperienceManager::Instance.Get()->CurrentExp();
    EXPECT_GT(expAfterFirst, 0);
    // The expected text is built from the bar's own level and target functions, so changing the
    // thresholds needs no change here.
    EXPECT_EQ(win->expBar.Get()->currentProgress.Get()->text,
              std::to_string(expAfterFirst) + " / " +
                  std::to_string(ExperienceBar::TargetOf(ExperienceBar::LevelOf(expAfterFirst))));
    const std::optional<std::vector<bool>> medals = LevelManager::GetObjectivesAtLevel(101);
    ASSERT_TRUE(medals.has_value());
    EXPECT_GE(std::count(medals->begin(), medals->end(), true), 1);
    EXPECT_GT(LevelManager::GetScoreAtLevel(101), 0);
    EXPECT_EQ(LevelManager::HighestLevel(), 102);

    // The next level opens with its start card.
    Tap("NextButton");
    WaitForLevel("102");
    Tap("StartButton");
    WaitForPlay();
    // Ship and suit ids are joined, so equipping either kind of item changes the string; which
    // kind gets unlocked is not fixed here.
    const std::string before = SaveManager::GetSelectedShipId() + SaveManager::GetSelectedCharId();
    PlaySolution(102);
    // Crossing the first threshold unlocks an item, presented while the bar counts.
    UnlockPanel* unlock = UnlockPanel::instance.Get();
    ASSERT_NE(unlock, nullptr);
    ASSERT_TRUE(finger.RunUntil([&] { return unlock->shownItem.has_value(); }, 10.0f))
        << "no unlock presented; experience " << ExperienceManager::Instance.Get()->CurrentExp();
    // A copy, because the item is needed until the end of the test, long after the level and its
    // panel are gone.
    const OfflineStoreItem item = *unlock->shownItem;
    EXPECT_TRUE(SaveManager::ItemUnlocked(item.itemId));
    Tap("ContinueButton");
    finger.Frames(200);
    Tap("PanelHomeButton");
    ASSERT_TRUE(finger.RunUntil([] { return Active() == "Menu"; }, 20.0f)) << "home led to " << Active();
    finger.Frames(30);

    // Equip the new item in the collection; switch the music off.
    Tap("CollectionButton");
    finger.Frames(60);
    Tap(item.type == ItemType::Ship ? "TabShips" : "TabSuits");
    finger.Frames(5);
    GameObject* entry = nullptr;
    // The entry is found by its item id, as the unlocked item is known only at run time. The
    // visitor returns false once it has a match, and the cast is there because the entry is
    // renamed below.
    for (Scene* scene : LoadedScenes())
        scene->Visit(false, [&](const GameObject& go) {
            if (const ItemToUnlock* e = go.GetComponent<ItemToUnlock>(); e != nullptr && e->currentItem.itemId == item.itemId)
                entry = const_cast<GameObject*>(&go);
            return entry == nullptr;
        });
    ASSERT_NE(entry, nullptr);
    // Tap finds elements by name, so the entry gets one that no other element should share.
    entry->name = "NewItemEntry";
    Tap("NewItemEntry");
    EXPECT_EQ(item.type == ItemType::Ship ? SaveManager::GetSelectedShipId() : SaveManager::GetSelectedCharId(), item.itemId);
    EXPECT_NE(SaveManager::GetSelectedShipId() + SaveManager::GetSelectedCharId(), before);
    Tap("SettingsButton");
    finger.Frames(60);
    Tap("Switch_music");
    // Asked with 1 as the fallback, so a 0 shows that the switch really stored a value.
    EXPECT_EQ(SaveManager::GetPref("music", 1), 0);

    // The game ends and starts again on the same data folder.
    const int highest = LevelManager::HighestLevel();
    const int score101 = LevelManager::GetScoreAtLevel(101);
    const int exp = ExperienceManager::Instance.Get()->CurrentExp();
    ShutDown();
    ReachMenu();
    EXPECT_EQ(LevelManager::HighestLevel(), highest);
    EXPECT_EQ(highest, 103);
    EXPECT_EQ(LevelManager::GetScoreAtLevel(101), score101);
    EXPECT_EQ(ExperienceManager::Instance.Get()->CurrentExp(), exp);
    EXPECT_EQ(item.type == ItemType::Ship ? SaveManager::GetSelectedShipId() : SaveManager::GetSelectedCharId(), item.itemId);
    EXPECT_EQ(SaveManager::GetPref("music", 1), 0);
    // Planet 1's map shows three levels to play.
    Tap("PlanetCard1");
    finger.Frames(10);
    GameObject* third = e2e::UiDriver::Find("LevelButton3");
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->GetComponent<Button>()->interactable);
    // With 103 the highest level, buttons 1 to 3 are open and the fourth must stay locked;
    // checking both sides catches a map that opens everything.
    EXPECT_FALSE(e2e::UiDriver::Find("LevelButton4")->GetComponent<Button>()->interactable);
}

}  // namespace
