// The panels, HUD, hint bubble, planet background and error modal as the level code knows them:
// one abstract class each, under the names and operations the level calls. The screens live in
// libraries that build on this one, so the game installs its implementations at boot; until it
// does (play's own tests), the recording stand-ins of play/PanelsStandIn.h answer.
#pragma once
#include "platform/core/Event.h"
#include "progression/Challenge.h"
#include "progression/Missions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Panels {

// The arguments of the last win shown (the replay's pictures time the medals from them).
struct WinArgs {
    int stars = 0, score = 0, oldScore = 0;
    std::vector<bool> objectivesNew, mergedObjective;
    std::vector<Challenge> challenges;
    int expAtLevelStart = 0;
};

// The end-of-level panel in its three forms. The flags and the last win are noted here, whichever
// panel answers, because the level's replay waits on them.
class WinPanel {
public:
    virtual ~WinPanel() = default;
    static WinPanel* Instance();

    void ShowWinPanel(int stars, int score, int oldScore, const std::vector<bool>& objectivesNew,
                      const std::vector<bool>& mergedObjective, const std::vector<Challenge>& challenges,
                      int expAtLevelStart);
    // The pause panel stops the game itself, time frozen unless glasses mode is on.
    void ShowPausePanel(const MissionData& missionToPlay, int expAtLevelStart);
    void ShowFailedPanel(const MissionData& missionToPlay, int expAtLevelStart);

    // Which forms the level asked for since the last ResetAll.
    static inline bool winShown = false, failShown = false, pauseShown = false;
    static inline WinArgs lastWin;

protected:
    virtual void PresentWin(const WinArgs& win) = 0;
    virtual void PresentPause(const MissionData& missionToPlay, int expAtLevelStart) = 0;
    virtual void PresentFailed(const MissionData& missionToPlay, int expAtLevelStart) = 0;
};

// The bar across the top of a level.
class TopBarPanel {
public:
    virtual ~TopBarPanel() = default;
    static TopBarPanel* Instance();

    // Raises OnUpdated first, so the ship's stars follow even where no bar is shown.
    void AddStars(int stars);
    virtual void UpdateTwistCounter(int amount) = 0;
    virtual void UpdateTimer(float time) = 0;
    // Toggles the home button.
    virtual void HideShowHome() = 0;

    // Raised with the star count every time the stars are shown.
    static inline Event<int> OnUpdated;

protected:
    virtual void ShowStars(int stars) = 0;
};

// The card that introduces a level reached with the next-level button, and starts it.
class LevelStartPanelIngame {
public:
    virtual ~LevelStartPanelIngame() = default;
    static LevelStartPanelIngame* Instance();

    virtual void ShowLevelPanel(int levelId, const MissionData& missionToPlay, std::function<void()> callbackStart) = 0;
    // What the start button does.
    virtual void StartClicked() = 0;
};

// The countdown before play starts.
class InGameStartPanel {
public:
    virtual ~InGameStartPanel() = default;
    static InGameStartPanel* Instance();

    virtual void SetTime(int time) = 0;
    virtual void Hide() = 0;
};

// The level's short hint bubble.
class CalloutPanel {
public:
    virtual ~CalloutPanel() = default;
    static CalloutPanel* Instance();

    virtual void Show(const std::string& text, float seconds) = 0;
};

// The planet picture behind the level.
class BackgroundManager {
public:
    virtual ~BackgroundManager() = default;
    static BackgroundManager* Instance();

    virtual void SetBackgroundToPlanetId(int planetId) = 0;
};

// The error modal, for a level file that cannot be played.
class ErrorPanel {
public:
    virtual ~ErrorPanel() = default;
    static ErrorPanel* Instance();

    virtual void ShowError(const std::string& text) = 0;
};

// What the game puts in place of the stand-ins; an empty member leaves that one to its stand-in.
struct Implementations {
    std::unique_ptr<WinPanel> winPanel;
    std::unique_ptr<TopBarPanel> topBarPanel;
    std::unique_ptr<LevelStartPanelIngame> levelStartPanel;
    std::unique_ptr<InGameStartPanel> inGameStartPanel;
    std::unique_ptr<CalloutPanel> calloutPanel;
    std::unique_ptr<BackgroundManager> backgroundManager;
    std::unique_ptr<ErrorPanel> errorPanel;
};

// Replaces everything installed before; Install({}) brings every stand-in back. Not while a
// panel operation runs.
void Install(Implementations implementations);

// Everything back to the start (tests, a new level): the win flags, the last win, OnUpdated's
// listeners and the stand-ins' records. What is installed stays.
void ResetAll();

} // namespace Panels
