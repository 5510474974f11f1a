// The game's wiring; see the header.
#include "game/GameBoot.h"

#include "audio/MusicControl.h"
#include "data/startup/LoadingScene.h"
#include "data/startup/StartUpServices.h"
#include "game/InterfaceWiring.h"
#include "game/LoaderScene.h"
#include "game/StartScene.h"
#include "levels/LevelParser.h"
#include "levels/LevelValidator.h"
#include "platform/content/BundleScenes.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "play/LevelBuilder.h"
#include "progression/LevelId.h"
#include "progression/LevelManager.h"
#include "scenery/BackgroundManager.h"

#include <fstream>
#include <memory>

namespace {
// Holds the process's one catalogue, handed out by reference so that Install can fill it. It stays
// null until a load succeeds, and Content() answers null until then.
std::unique_ptr<ProgressionContent>& Loaded()
{
    static std::unique_ptr<ProgressionContent> content;
    return content;
}

// A level scene from its level file's text: checked first, so a broken level reaches the
// player as the error scene, never half built.
Result<SceneBuilder> LevelFromText(const std::string& text, const std::string& fileName)
{
    const LevelCheck check = LevelValidator::Check(text, fileName);
    // A single issue is enough for the error scene, even when a level was read as well. The result
    // still counts as a success, so the caller gets a scene to show rather than an Error.
    if (!check.issues.empty() || !check.level) {
        std::string message;
        for (const LevelIssue& issue : check.issues)
            message += (message.empty() ? "" : "\n") + FormatLevelIssue(fileName, issue);
        if (message.empty())
            message = fileName + ": the level could not be read";
        // The message is captured by value, since the builder runs after this function's locals
        // are gone.
        return SceneBuilder([message](Scene& scene) { LevelBuilder::BuildError(scene, message); });
    }
    // The builder owns this copy for the same reason; `check` ends with this call.
    LevelFile level = *check.level;
    return SceneBuilder([level](Scene& scene) { LevelBuilder::Build(scene, level); });
}

// Levels no loaded bundle holds (a level being written, a run without bundles) come from the
// content folder.
Result<SceneBuilder> LevelFromContentFolder(const std::string& name)
{
    // 0 means the name is not a level scene's, so no path is built from it.
    const int levelId = LevelId::FromSceneName(name);
    if (levelId == 0)
        return Error{"no scene named \"" + name + "\""};
    const std::string path = LevelBuilder::LevelPath(levelId);
    std::ifstream file(path);
    if (!file)
        return Error{"no level \"" + name + "\" in the level bundles or at " + path};
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return LevelFromText(text, path);
}
}  // namespace

namespace GameBoot {
const ProgressionContent* Content() { return Loaded().get(); }

void Install()
{
    // A repeated Install keeps the catalogue already read, so pointers handed out by Content()
    // stay valid.
    if (!Loaded()) {
        Result<ProgressionContent> content = CatalogueLoader::LoadAll(LevelBuilder::ContentDir());
        if (content) {
            Loaded() = std::make_unique<ProgressionContent>(std::move(*content));
            // LevelManager gets its own copy of the missions, independent of the catalogue's
            // lifetime.
            LevelManager::SetMissions(std::make_shared<const Missions>(Loaded()->missions));
        } else {
            // The wiring below still goes ahead. The catalogue stays null, so the next Install
            // tries to read it again.
            Log::Error("GameBoot: the catalogue could not be read: " + content.error());
        }
    } else if (!LevelManager::missions) {
        // The catalogue outlived LevelManager's missions: hand over a new copy without reading the
        // files again.
        LevelManager::SetMissions(std::make_shared<const Missions>(Loaded()->missions));
    }

    LevelBuilder::RegisterTemplates();
    BundleScenes::RegisterDecoder("level",
                                  [](const BundleAsset& scene) { return LevelFromText(scene.Text(), scene.name + ".json"); });
    BundleScenes::Install(LevelFromContentFolder);
    SceneManager::RegisterScene(StartScene::name, StartScene::Build);
    SceneManager::RegisterScene(LoaderScene::name, LoaderScene::Build);

    LoadingScene::showPlanetPicture = [](Image& image, const std::string& /*pictureName*/, int planet) {
        LoaderScene::ShowPlanet(image, planet);
    };
    StartUpServices::changeMusicTrack = [](int track) {
        // The instance is looked up on each call, so the hook can be set before a MusicControl
        // exists; until then a track change does nothing.
        if (MusicControl* music = MusicControl::Instance.Get())
            music->ChangeTrack(track);
    };
    StartUpServices::setBackgroundPlanet = [](int planet) {
        if (BackgroundManager* backgrounds = BackgroundManager::Instance())
            backgrounds->SetBackgroundToPlanetId(planet);
    };
    InterfaceWiring::Install();
}
}  // namespace GameBoot
