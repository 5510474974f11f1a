// The level interface's builder and its hook on scene loads.
#include "ui/InLevelUi.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "progression/LevelId.h"
#include "ui/CalloutPanel.h"
#include "ui/ComfortButtons.h"
#include "ui/InGameStartPanel.h"
#include "ui/LevelStartPanelIngame.h"
#include "ui/PanelKeys.h"
#include "ui/TopBarPanel.h"
#include "ui/UnlockPanel.h"
#include "ui/Widgets.h"
#include "ui/WinPanel.h"

#include <optional>

namespace InLevelUi {
namespace {
std::optional<Subscription>& Hook()
{
    // Never destroyed: the scene manager's event may be gone when statics are torn down.
    static auto* hook = new std::optional<Subscription>();
    return *hook;
}
}  // namespace

void Build(Scene& scene)
{
    // Everything wakes once the whole interface exists and its fields are wired.
    AwakeBatch batch;
    GameObject& canvas = Widgets::MakeCanvas(scene, "LevelCanvas", 10);
    Transform* c = &canvas.transform();
    TopBarPanel::Build(c);
    CalloutPanel::Build(c);
    ComfortButtons::Build(c);
    InGameStartPanel::Build(c);
    LevelStartPanelIngame::Build(c);
    WinPanel::Build(c);
    UnlockPanel::Build(c);
    PanelKeys::Build(c);
}

void Install()
{
    // Subscribing again replaces the earlier hook (an engine reset may have dropped it).
    Hook().reset();
    Hook() = SceneManager::sceneLoaded.Subscribe([](const std::string& name) {
        if (LevelId::IsLevelSceneName(name))
            Build(SceneManager::GetActiveScene());
    });
}

void Uninstall() { Hook().reset(); }

}  // namespace InLevelUi
