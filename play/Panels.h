// The screens the level talks to — end-of-level panel, HUD, start card, countdown, hint bubble,
// planet background, error dialog — as the level knows them: one interface each, under the names
// and operations the level calls.
//
// The screens live in libraries above or beside this one, so the level cannot name them. Each
// screen implements its interface and registers itself when it is created (Panels::Register);
// the level asks Interface::Instance(), which answers the newest registered screen that still
// lives, or nothing. Nothing is installed at boot and nothing forwards: a scene without a screen
// simply answers nothing, and the level does without it (every caller checks).
//
// Header only, so that a screen outside the level's library implements an interface without
// linking the level.
#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "progression/Challenge.h"
#include "progression/Missions.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Panels {

// The screens registered for one interface. A screen's registration ends with the screen: a
// handle to its object reads as null once the object is freed, so a stale screen never answers.
template <typename Interface>
class Registry {
public:
    static void Add(Object& owner, Interface& screen)
    {
        auto& all = Entries();
        all.erase(std::remove_if(all.begin(), all.end(), [](const Entry& e) { return e.owner.Get() == nullptr; }), all.end());
        all.push_back({Ref<Object>(owner), &screen});
    }
    // The newest screen whose object still lives; nullptr when there is none.
    static Interface* Find()
    {
        const auto& all = Entries();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->owner.Get() != nullptr)
                return it->screen;
        return nullptr;
    }

private:
    struct Entry {
        Ref<Object> owner;
        Interface* screen;
    };
    static std::vector<Entry>& Entries()
    {
        // Never destroyed: a level torn down with the process may still ask for its screens.
        static auto* entries = new std::vector<Entry>();
        return *entries;
    }
};

// Called by a screen when it is created (in its constructor, so that a screen built inactive
// answers too): from then on it answers Interface::Instance() until it is destroyed.
template <typename Interface, typename Screen>
void Register(Screen& screen)
{
    Registry<Interface>::Add(static_cast<Object&>(screen), static_cast<Interface&>(screen));
}

// The arguments of a win as the level handed them to the panel.
struct WinArgs {
    int stars = 0, score = 0, oldScore = 0;
    std::vector<bool> objectivesNew, mergedObjective;
    std::vector<Challenge> challenges;
    int expAtLevelStart = 0;
};

// The end-of-level panel in its three forms.
class WinPanel {
public:
    virtual ~WinPanel() = default;
    static WinPanel* Instance() { return Registry<WinPanel>::Find(); }

    virtual void ShowWinPanel(int stars, int score, int oldScore, const std::vector<bool>& objectivesNew,
                              const std::vector<bool>& mergedObjective, const std::vector<Challenge>& challenges,
                              int expAtLevelStart) = 0;
    // The pause panel stops the game itself, time frozen unless glasses mode is on.
    virtual void ShowPausePanel(const MissionData& missionToPlay, int expAtLevelStart) = 0;
    virtual void ShowFailedPanel(const MissionData& missionToPlay, int expAtLevelStart) = 0;
};

// The bar across the top of a level.
class TopBarPanel {
public:
    virtual ~TopBarPanel() = default;
    static TopBarPanel* Instance() { return Registry<TopBarPanel>::Find(); }

    // Raises OnUpdated, then lights the first `stars` icons.
    virtual void AddStars(int stars) = 0;
    virtual void UpdateTwistCounter(int amount) = 0;
    virtual void UpdateTimer(float time) = 0;
    // Toggles the home button.
    virtual void HideShowHome() = 0;

    // Raised with the star count every time the stars are shown (the ship's star icons).
    static inline Event<int> OnUpdated;
};

// The card that introduces a level reached with the next-level button, and starts it.
class LevelStartPanelIngame {
public:
    virtual ~LevelStartPanelIngame() = default;
    static LevelStartPanelIngame* Instance() { return Registry<LevelStartPanelIngame>::Find(); }

    virtual void ShowLevelPanel(int levelId, const MissionData& missionToPlay, std::function<void()> callbackStart) = 0;
    // What the start button does.
    virtual void StartClicked() = 0;
};

// The countdown before play starts.
class InGameStartPanel {
public:
    virtual ~InGameStartPanel() = default;
    static InGameStartPanel* Instance() { return Registry<InGameStartPanel>::Find(); }

    virtual void SetTime(int time) = 0;
    virtual void Hide() = 0;
};

// The level's short hint bubble.
class CalloutPanel {
public:
    virtual ~CalloutPanel() = default;
    static CalloutPanel* Instance() { return Registry<CalloutPanel>::Find(); }

    virtual void Show(const std::string& text, float seconds) = 0;
};

// The planet picture behind the level.
class BackgroundManager {
public:
    virtual ~BackgroundManager() = default;
    static BackgroundManager* Instance() { return Registry<BackgroundManager>::Find(); }

    virtual void SetBackgroundToPlanetId(int planetId) = 0;
};

// The error dialog, for a level file that cannot be played.
class ErrorPanel {
public:
    virtual ~ErrorPanel() = default;
    static ErrorPanel* Instance() { return Registry<ErrorPanel>::Find(); }

    virtual void ShowError(const std::string& text) = 0;
};

}  // namespace Panels
