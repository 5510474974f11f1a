// The level's panels, connected to the real screens; see the header. Each stand-in for the level
// forwards to the screen of the current scene. A scene may lack one (a level opened without its
// interface, the loader's background gone): the call then does nothing, with a warning where the
// player would miss something the level meant to show.
#include "game/LevelPanelsWiring.h"

#include "data/ErrorModal.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "play/Panels.h"
#include "scenery/BackgroundManager.h"
#include "ui/CalloutPanel.h"
#include "ui/InGameStartPanel.h"
#include "ui/LevelStartPanelIngame.h"
#include "ui/TopBarPanel.h"
#include "ui/WinPanel.h"

#include <memory>
#include <string>

namespace {

// The screen of the loaded scenes, cached where the screen caches itself. Unlike the screens' own
// Instance() this stays quiet when there is none: the level asks every frame.
template <typename T>
T* Present(Ref<T>& cache, bool includeInactive = true)
{
    if (T* cached = cache.Get())
        return cached;
    cache = FindObjectOfType<T>(includeInactive);
    return cache.Get();
}

class WinPanelOnScreen final : public Panels::WinPanel {
protected:
    void PresentWin(const Panels::WinArgs& w) override
    {
        if (::WinPanel* panel = Present(::WinPanel::instance))
            panel->ShowWinPanel(w.stars, w.score, w.oldScore, w.objectivesNew, w.mergedObjective, w.challenges,
                                w.expAtLevelStart);
        else
            Log::Warning("WinPanel: none in this scene; the win (score " + std::to_string(w.score) +
                         ") is stored but not shown");
    }
    void PresentPause(const MissionData& missionToPlay, int expAtLevelStart) override
    {
        // Without the panel there would be no way to resume, so the game is not stopped either.
        if (::WinPanel* panel = Present(::WinPanel::instance))
            panel->ShowPausePanel(missionToPlay, expAtLevelStart);
        else
            Log::Warning("WinPanel: none in this scene; the level is not paused");
    }
    void PresentFailed(const MissionData& missionToPlay, int expAtLevelStart) override
    {
        if (::WinPanel* panel = Present(::WinPanel::instance))
            panel->ShowFailedPanel(missionToPlay, expAtLevelStart);
        else
            Log::Warning("WinPanel: none in this scene; the failed level is not shown");
    }
};

// The bar only shows what the level keeps itself (time, twists, stars): without it nothing is lost.
class TopBarOnScreen final : public Panels::TopBarPanel {
public:
    void UpdateTwistCounter(int amount) override
    {
        if (::TopBarPanel* bar = Present(::TopBarPanel::instance))
            bar->UpdateTwistCounter(amount);
    }
    void UpdateTimer(float time) override
    {
        if (::TopBarPanel* bar = Present(::TopBarPanel::instance))
            bar->UpdateTimer(time);
    }
    void HideShowHome() override
    {
        if (::TopBarPanel* bar = Present(::TopBarPanel::instance))
            bar->HideShowHome();
    }

protected:
    void ShowStars(int stars) override
    {
        if (::TopBarPanel* bar = Present(::TopBarPanel::instance))
            bar->AddStars(stars);
    }
};

class LevelStartOnScreen final : public Panels::LevelStartPanelIngame {
public:
    void ShowLevelPanel(int levelId, const MissionData& missionToPlay, std::function<void()> callbackStart) override
    {
        if (::LevelStartPanelIngame* panel = Present(::LevelStartPanelIngame::instance)) {
            panel->ShowLevelPanel(levelId, missionToPlay, std::move(callbackStart));
            return;
        }
        // Only the card's button would start the level: without the card it would wait for ever.
        Log::Warning("LevelStartPanelIngame: none in this scene; level " + std::to_string(levelId) +
                     " starts without its start card");
        if (callbackStart)
            callbackStart();
    }
    void StartClicked() override
    {
        if (::LevelStartPanelIngame* panel = Present(::LevelStartPanelIngame::instance))
            panel->StartClicked();
    }
};

class CountdownOnScreen final : public Panels::InGameStartPanel {
public:
    void SetTime(int time) override
    {
        if (::InGameStartPanel* panel = Present(::InGameStartPanel::instance))
            panel->SetTime(time);
    }
    void Hide() override
    {
        if (::InGameStartPanel* panel = Present(::InGameStartPanel::instance))
            panel->Hide();
    }
};

class CalloutOnScreen final : public Panels::CalloutPanel {
public:
    void Show(const std::string& text, float seconds) override
    {
        if (::CalloutPanel* panel = Present(::CalloutPanel::instance))
            panel->Show(text, seconds);
        else
            Log::Warning("CalloutPanel: none in this scene; hint not shown: " + text);
    }
};

// The picture behind the level is decoration: a scene without backgrounds simply has none.
class BackgroundOnScreen final : public Panels::BackgroundManager {
public:
    void SetBackgroundToPlanetId(int planetId) override
    {
        if (::BackgroundManager* backgrounds = Present(::BackgroundManager::instance))
            backgrounds->SetBackgroundToPlanetId(planetId);
    }
};

class ErrorOnScreen final : public Panels::ErrorPanel {
public:
    void ShowError(const std::string& text) override
    {
        // Only an active dialog can be shown, as the dialog's own lookup requires.
        if (ErrorModal* modal = Present(ErrorModal::instance, false)) {
            // One button, which closes the dialog.
            modal->showPanel({ErrorModalContent("", nullptr, Color(1.0f, 1.0f, 1.0f, 1.0f), 0)}, text, "error", 0);
            return;
        }
        Log::Warning("ErrorModal: none in this scene; the level's error is only in the log");
    }
};

} // namespace

namespace LevelPanelsWiring {
void Install()
{
    Panels::Implementations screens;
    screens.winPanel = std::make_unique<WinPanelOnScreen>();
    screens.topBarPanel = std::make_unique<TopBarOnScreen>();
    screens.levelStartPanel = std::make_unique<LevelStartOnScreen>();
    screens.inGameStartPanel = std::make_unique<CountdownOnScreen>();
    screens.calloutPanel = std::make_unique<CalloutOnScreen>();
    screens.backgroundManager = std::make_unique<BackgroundOnScreen>();
    screens.errorPanel = std::make_unique<ErrorOnScreen>();
    Panels::Install(std::move(screens));
}
} // namespace LevelPanelsWiring
