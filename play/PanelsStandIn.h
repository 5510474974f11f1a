// Stand-ins for the end-of-level panels, the in-level HUD, the callout hint and the planet
// background, which the menus and HUD will provide. Each keeps the operation names and
// arguments the level calls and records what it was asked, so level play runs (and is tested)
// before those screens exist. Play code reaches them through play/Panels.h only.
#pragma once
#include "platform/core/Event.h"
#include "progression/Challenge.h"
#include "progression/Missions.h"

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

struct WinArgs {
    int stars = 0, score = 0, oldScore = 0;
    std::vector<bool> objectivesNew, mergedObjective;
    std::vector<Challenge> challenges;
    int expAtLevelStart = 0;
};

class WinPanel {
public:
    static WinPanel* Instance();
    void ShowWinPanel(int stars, int score, int oldScore, const std::vector<bool>& objectivesNew,
                      const std::vector<bool>& mergedObjective, const std::vector<Challenge>& challenges,
                      int expAtLevelStart);
    // The pause panel stops the game itself, time frozen unless glasses mode is on.
    void ShowPausePanel(const MissionData& missionToPlay, int expAtLevelStart);
    void ShowFailedPanel(const MissionData& missionToPlay, int expAtLevelStart);

    static inline WinArgs lastWin;
    static inline bool winShown = false, failShown = false, pauseShown = false;
};

class TopBarPanel {
public:
    static TopBarPanel* Instance();
    void AddStars(int stars);
    void UpdateTwistCounter(int amount);
    void UpdateTimer(float time);
    void HideShowHome();
    // Raised with the star count every time the stars are shown.
    static inline Event<int> OnUpdated;

    static inline int starsShown = 0, twistsShown = 0;
    static inline float timeShown = 0.0f;
    static inline bool homeHidden = false;
};

class LevelStartPanelIngame {
public:
    static LevelStartPanelIngame* Instance();
    void ShowLevelPanel(int levelId, const MissionData& missionToPlay, std::function<void()> callbackStart);
    // What the start button does.
    void StartClicked();

    static inline std::function<void()> startCallbackAction;
};

class InGameStartPanel {
public:
    static InGameStartPanel* Instance();
    void SetTime(int time);
    void Hide();
    static inline std::vector<int> shownTimes;
};

class CalloutPanel {
public:
    static CalloutPanel* Instance();
    void Show(const std::string& text, float seconds);
    static inline std::vector<float> shownSeconds;
};

class BackgroundManager {
public:
    static BackgroundManager* Instance();
    void SetBackgroundToPlanetId(int planetId);
    static inline int planetShown = 0;
};

// The error modal, for a level file that cannot be played.
class ErrorPanel {
public:
    static ErrorPanel* Instance();
    void ShowError(const std::string& text);
    static inline std::vector<std::string> shownErrors;
};

// Everything back to the start (tests, a new level).
void ResetAll();

} // namespace PanelsStandIn
