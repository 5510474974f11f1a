// Recording stand-ins for the panels of play/Panels.h, answering while the game has installed
// none (play's own tests, the level tools). Each records what it was asked, under the operation
// names the level calls, so level play runs and is tested without any screen.
#pragma once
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

class WinPanel : public Panels::WinPanel {
protected:
    void PresentWin(const Panels::WinArgs& win) override;
    // Stops the game as the real panel does, so pausing behaves the same without a screen.
    void PresentPause(const MissionData& missionToPlay, int expAtLevelStart) override;
    void PresentFailed(const MissionData& missionToPlay, int expAtLevelStart) override;
};

class TopBarPanel : public Panels::TopBarPanel {
public:
    void UpdateTwistCounter(int amount) override;
    void UpdateTimer(float time) override;
    void HideShowHome() override;

    static inline int starsShown = 0, twistsShown = 0;
    static inline float timeShown = 0.0f;
    static inline bool homeHidden = false;

protected:
    void ShowStars(int stars) override;
};

class LevelStartPanelIngame : public Panels::LevelStartPanelIngame {
public:
    void ShowLevelPanel(int levelId, const MissionData& missionToPlay, std::function<void()> callbackStart) override;
    void StartClicked() override;

    static inline std::function<void()> startCallbackAction;
};

class InGameStartPanel : public Panels::InGameStartPanel {
public:
    // Records a number only when it changes (the countdown sets it every frame).
    void SetTime(int time) override;
    void Hide() override;

    static inline std::vector<int> shownTimes;
};

class CalloutPanel : public Panels::CalloutPanel {
public:
    void Show(const std::string& text, float seconds) override;

    static inline std::vector<float> shownSeconds;
};

class BackgroundManager : public Panels::BackgroundManager {
public:
    void SetBackgroundToPlanetId(int planetId) override;

    static inline int planetShown = 0;
};

class ErrorPanel : public Panels::ErrorPanel {
public:
    void ShowError(const std::string& text) override;

    static inline std::vector<std::string> shownErrors;
};

// The records back to the start.
void ResetAll();

} // namespace PanelsStandIn
