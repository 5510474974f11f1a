// A headless run of the game: the content bundles packed from the real content folder into a
// temporary application data folder, a fresh player data folder, the game installed, and
// helpers to run frames until something holds and to tap a UI element by name.
#pragma once
#include "data/startup/StartUpServices.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "data/store/StartUpBundles.h"
#include "game/GameBoot.h"
#include "platform/content/AppDataFolder.h"
#include "platform/content/BundleScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/services/AppLifecycle.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "play/LevelBuilder.h"
#include "play/Loader.h"
#include "progression/ExperienceManager.h"
#include "progression/LevelManager.h"
#include "progression/ObjectiveManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FreshDataFolder.h"
#include "tests/support/RunWide.h"
#include "tests/support/SampleLevels.h"
#include "tools/BundleCommand.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace support {
class GameTest : public EngineTest {
protected:
    void SetUp() override
    {
        ResetRunWide();
        Screen::SetSize(540, 960);
        MakeContent();
        Result<std::vector<BundleCommand::Packed>> packed = BundleCommand::Pack(content.path(), app.path());
        ASSERT_TRUE(packed) << packed.error();
        AppDataFolder::SetPath(app.path());
        GameBoot::Install();
    }
    void TearDown() override { ResetRunWide(); }

    // Frames of 1/30 s until `done` holds; false when it did not within `maxFrames`.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            Frame(1.0f / 30.0f);
        }
        return done();
    }
    static std::string ActiveScene() { return SceneManager::GetActiveScene().name(); }

    // Presses and releases the mouse in the middle of the named element, as a player would.
    static bool Tap(const std::string& name)
    {
        GameObject* go = GameObject::Find(name);
        if (go == nullptr)
            return false;
        auto* rect = dynamic_cast<RectTransform*>(&go->transform());
        if (rect == nullptr)
            return false;
        const Rect r = rect->WorldRect();
        const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        for (bool down : {true, false}) {
            Input::BeginFrame();
            Input::mousePosition = centre;
            Input::SetMouseButton(0, down);
            Frame(1.0f / 30.0f);
        }
        return true;
    }

    // The shipped catalogue with one small level of planet 1 of our own, so the runs do not
    // depend on which levels are being written.
    void MakeContent()
    {
        const std::string shipped = LevelBuilder::ContentDir();
        std::filesystem::create_directories(content.File("catalogue"));
        std::filesystem::create_directories(content.File("levels"));
        for (const char* file : {"missions.json", "objectives.json", "items.json", "experience.json"})
            std::filesystem::copy_file(shipped + "/catalogue/" + file, content.File(std::string("catalogue/") + file));
        std::ofstream(content.File("levels/101.json")) << levelText;
        LevelBuilder::SetContentDir(content.path());
    }

    static constexpr const char* levelText = straightRowLevel;

    TempDir content;
    FreshDataFolder player;
    TempDir app;
};
}  // namespace support
