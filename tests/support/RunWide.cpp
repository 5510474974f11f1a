#include "tests/support/RunWide.h"

#include "data/startup/StartUpServices.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "data/store/StartUpBundles.h"
#include "platform/content/AppDataFolder.h"
#include "platform/content/BundleScenes.h"
#include "platform/content/ContentBundle.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "play/LevelBuilder.h"
#include "play/Loader.h"
#include "progression/LevelManager.h"
#include "ui/LevelPanel.h"
#include "ui/UiSounds.h"

namespace support {
void ResetRunWide()
{
    // Bundles and the loader hold scenes and objects: let go of them before the engine goes.
    StartUpBundles::Reset();
    ContentBundle::ResetAll();
    BundleScenes::ClearDecoders();
    StartUpServices::Reset();
    Loader::Reset();
    LevelManager::Reset();
    LevelPanel::ResetMemory();
    UiSounds::Reset();
    Engine::Reset();  // scenes, templates, systems and time
    Input::Reset();
    SaveManager::Reset();
    SaveLoad::current.reset();
    AppDataFolder::SetPath("");
    LevelBuilder::SetContentDir("");
}
}  // namespace support
