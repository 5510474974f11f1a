// A fresh engine with a player record and the authored progression loaded into run-wide
// managers, and a scene to build the screens into.
#pragma once
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "play/LevelBuilder.h"
#include "play/Loader.h"
#include "progression/CatalogueLoader.h"
#include "progression/ExperienceManager.h"
#include "progression/LevelManager.h"
#include "progression/ObjectiveManager.h"
#include "tests/support/RunWide.h"
#include "ui/LevelPanel.h"
#include "ui/UiSounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace uifixtures {

// Gives each UI test a clean start and a scene to act on. SetUp resets the run-wide managers,
// recreates the save, fixes the time scale and screen size, and loads the authored content. A test
// then calls Open to build its panels, advances time itself with Frame or Seconds, and checks the
// panels or the recorded sounds. Nothing here ticks the engine on its own, so timings are exact to
// a frame.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::ResetRunWide();
        // Delete before check, so that CheckSaves starts without the local save an earlier test
        // may have left behind.
        SaveManager::DeleteLocalSave();
        SaveManager::CheckSaves();
        SaveManager::allLevels = false;
        Time::timeScale = 1.0f;
        Screen::SetSize(540, 960);
        sounds.clear();
        // A non-zero argument is appended to the name: sound "X" with 3 is recorded as "X3", with
        // 0 as plain "X". SoundCount compares whole strings, so it must be asked for the same
        // joined form.
        UiSounds::SetPlayer([this](const std::string& s, int arg) { sounds.push_back(s + (arg ? std::to_string(arg) : "")); });
        Result<ProgressionContent> c = CatalogueLoader::LoadAll(LevelBuilder::ContentDir());
        // A fatal failure in SetUp makes gtest skip the test body, so tests may use content
        // without checking it.
        ASSERT_TRUE(c.ok()) << c.error();
        content = *c;
        LevelManager::SetMissions(std::make_shared<const Missions>(content.missions));
    }
    void TearDown() override { support::ResetRunWide(); }
    // A scene "name" built by `build`, loaded and run one frame.
    void Open(const std::string& name, std::function<void(Scene&)> build, bool managers = true)
    {
        // The builder is stored in SceneManager, so it holds its own copy of the content rather
        // than a pointer to the fixture.
        const ProgressionContent copy = content;
        SceneManager::RegisterScene(name, [build, managers, copy](Scene& scene) {
            // The managers are created and filled before build runs, so they already exist while
            // the panels are being made.
            if (managers) {
                scene.CreateObject("ObjectiveManager").AddComponent<ObjectiveManager>().objectives = copy.objectives;
                ExperienceManager& em = scene.CreateObject("ExperienceManager").AddComponent<ExperienceManager>();
                em.itemsToUnlock = copy.items;
                em.expStages = copy.expStages;
            }
            build(scene);
        });
        SceneManager::LoadScene(name);
        Frame();
    }
    static void Frame(float s = 1.0f / 60.0f) { Engine::Tick(s); }
    static void Seconds(float s)
    {
        // Runs whole frames until s is reached, so the time that passes can overshoot s by about
        // one frame. Tests leave a margin around the moments they check.
        for (float t = 0.0f; t < s; t += 1.0f / 60.0f)
            Engine::Tick(1.0f / 60.0f);
    }
    int SoundCount(const std::string& s) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), s)); }

    ProgressionContent content;
    std::vector<std::string> sounds;
};

}  // namespace uifixtures
