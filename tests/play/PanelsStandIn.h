// Recording stand-ins for the screens of play/Panels.h, so level play runs and is tested without
// any screen. Each records what it was asked, under the operation names the level calls.
#pragma once
#include "platform/core/Behaviour.h"
#include "play/Panels.h"

#include <functional>
#include <string>
#include <vector>

namespace PanelsStandIn {

// Every call, in order, as "Panel.Operation" (tests read it).
struct Record {
    static inline std::vector<std::string> calls;
    static bool Has(const std::string& call);
    static int Count(const std::string& call);
    static void Clear() { calls.clear(); }
};

class WinPanel : public Behaviour, public Panels::WinPanel {
public:
    WinPanel() { Panels::Register<Panels::WinPanel>(*this); }
    void ShowWinPanel(int stars, int score, int oldScore, const std::vector<bool>& objectivesNew,
                      const std::vector<bool>& mergedObjective, const std::vector<Challenge>& challenges,
                      int expAtLevelStart) override;
    // Stops the game as the real panel does, so pausing behaves the same without a screen.
    void ShowPausePanel(const MissionData& missionToPlay, int expAtLevelStart) override;
    void ShowFailedPanel(const MissionData& missionToPlay, int expAtLevelStart) override;
};

class TopBarPanel : public Behaviour, public Panels::TopBarPanel {
public:
    TopBarPanel() { Panels::Register<Panels::TopBarPanel>(*this); }
    void AddStars(int stars) override;
    void UpdateTwistCounter(int amount) override;
    void UpdateTimer(float time) override;
    void HideShowHome() override;

    static inline int starsShown = 0, twistsShown = 0;
    static inline float timeShown = 0.0f;
    static inline bool homeHidden = false;
};

class LevelStartPanelIngame : public Behaviour, public Panels::LevelStartPanelIngame {
public:
    LevelStartPanelIngame() { Panels::Register<Panels::LevelStartPanelIngame>(*this); }
    void ShowLevelPanel(int levelId, const MissionData& missionToPlay, std::function<void()> callbackStart) override;
    void StartClicked() override;

    static inline std::function<void()> startCallbackAction;
};

class InGameStartPanel : public Behaviour, public Panels::InGameStartPanel {
public:
    InGameStartPanel() { Panels::Register<Panels::InGameStartPanel>(*this); }
    // Records a number only when it changes (the countdown sets it every frame).
    void SetTime(int time) override;
    void Hide() override;

    static inline std::vector<int> shownTimes;
};

class CalloutPanel : public Behaviour, public Panels::CalloutPanel {
public:
    CalloutPanel() { Panels::Register<Panels::CalloutPanel>(*this); }
    void Show(const std::string& text, float seconds) override;

    static inline std::vector<float> shownSeconds;
};

class BackgroundManager : public Behaviour, public Panels::BackgroundManager {
public:
    BackgroundManager() { Panels::Register<Panels::BackgroundManager>(*this); }
    void SetBackgroundToPlanetId(int planetId) override;

    static inline int planetShown = 0;
};

class ErrorPanel : public Behaviour, public Panels::ErrorPanel {
public:
    ErrorPanel() { Panels::Register<Panels::ErrorPanel>(*this); }
    void ShowError(const std::string& text) override;

    static inline std::vector<std::string> shownErrors;
};

// One run-wide object carrying every stand-in, with empty records. Call after each engine reset
// (the reset frees the object, and with it the stand-ins' registrations).
void Install();

}  // namespace PanelsStandIn
