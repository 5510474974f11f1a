// Recording stand-ins for the panels and the HUD; see the header.
#include "play/PanelsStandIn.h"

#include "platform/core/Log.h"
#include "platform/time/Time.h"
#include "play/GameController.h"
#include "play/GlassesMode.h"

#include <algorithm>

namespace PanelsStandIn {

// Answers the game's panel calls without drawing anything: an operation adds its name to the
// shared Record::calls list through Note and keeps its argument in a static field of its class. A
// few go further, because play depends on them: pausing stops the game, new stars are announced to
// listeners, and a start click runs the stored callback. The fields are static, so they outlive a
// level, and ResetAll has to run between tests that compare them.
bool Record::Has(const std::string& call) { return Count(call) > 0; }
// Compares whole strings, so "WinPanel" alone does not count "WinPanel.ShowWinPanel".
int Record::Count(const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

namespace {
void Note(const std::string& call) { Record::calls.push_back(call); }
} // namespace

WinPanel* WinPanel::Instance()
{
    // Built on the first call and kept until the program ends; callers must not delete the
    // pointer.
    static WinPanel panel;
    return &panel;
}

void WinPanel::ShowWinPanel(int stars, int score, int oldScore, const std::vector<bool>& objectivesNew,
                            const std::vector<bool>& mergedObjective, const std::vector<Challenge>& challenges,
                            int expAtLevelStart)
{
    Note("WinPanel.ShowWinPanel");
    // The values fill the record by position, so their order has to follow the order of its
    // fields. A second win overwrites the first.
    lastWin = {stars, score, oldScore, objectivesNew, mergedObjective, challenges, expAtLevelStart};
    winShown = true;
}

void WinPanel::ShowPausePanel(const MissionData&, int)
{
    Note("WinPanel.ShowPausePanel");
    pauseShown = true;
    // With no controller the pause is recorded and nothing is stopped. StopGame gets false in
    // glasses mode and true otherwise.
    if (GameController* gc = GameController::instance.Get())
        gc->StopGame(!GlassesMode::IsOn());
}

void WinPanel::ShowFailedPanel(const MissionData&, int)
{
    Note("WinPanel.ShowFailedPanel");
    failShown = true;
}

TopBarPanel* TopBarPanel::Instance()
{
    static TopBarPanel panel;
    return &panel;
}
void TopBarPanel::AddStars(int stars)
{
    Note("TopBarPanel.AddStars");
    // Replaces the number instead of adding to it, and does so before the listeners run, so they
    // can read it.
    starsShown = stars;
    OnUpdated.Invoke(stars);
}
void TopBarPanel::UpdateTwistCounter(int amount)
{
    Note("TopBarPanel.UpdateTwistCounter");
    twistsShown = amount;
}
void TopBarPanel::UpdateTimer(float time) { timeShown = time; }  // every frame: not recorded
void TopBarPanel::HideShowHome()
{
    Note("TopBarPanel.HideShowHome");
    // A toggle: a second call puts the flag back to false.
    homeHidden = !homeHidden;
}

LevelStartPanelIngame* LevelStartPanelIngame::Instance()
{
    static LevelStartPanelIngame panel;
    return &panel;
}
void LevelStartPanelIngame::ShowLevelPanel(int, const MissionData&, std::function<void()> callbackStart)
{
    Note("LevelStartPanelIngame.ShowLevelPanel");
    // Kept for StartClicked; nothing runs yet.
    startCallbackAction = std::move(callbackStart);
}
void LevelStartPanelIngame::StartClicked()
{
    Note("LevelStartPanelIngame.StartClicked");
    // Works on a copy, so the callback may replace or clear the stored one while it runs.
    if (auto action = startCallbackAction)
        action();
}

InGameStartPanel* InGameStartPanel::Instance()
{
    static InGameStartPanel panel;
    return &panel;
}
void InGameStartPanel::SetTime(int time)
{
    // Compares with the last number only: 3, 3, 2, 3 is stored as 3, 2, 3.
    if (shownTimes.empty() || shownTimes.back() != time) {
        Note("InGameStartPanel.SetTime");
        shownTimes.push_back(time);
    }
}
void InGameStartPanel::Hide() { Note("InGameStartPanel.Hide"); }

CalloutPanel* CalloutPanel::Instance()
{
    static CalloutPanel panel;
    return &panel;
}
void CalloutPanel::Show(const std::string& text, float seconds)
{
    Note("CalloutPanel.Show");
    Log::Info("callout: " + text);
    shownSeconds.push_back(seconds);
}

BackgroundManager* BackgroundManager::Instance()
{
    static BackgroundManager manager;
    return &manager;
}
void BackgroundManager::SetBackgroundToPlanetId(int planetId)
{
    Note("BackgroundManager.SetBackgroundToPlanetId");
    planetShown = planetId;
}

ErrorPanel* ErrorPanel::Instance()
{
    static ErrorPanel panel;
    return &panel;
}
void ErrorPanel::ShowError(const std::string& text)
{
    Note("ErrorPanel.ShowError");
    shownErrors.push_back(text);
}

void ResetAll()
{
    Record::Clear();
    WinPanel::lastWin = {};
    WinPanel::winShown = WinPanel::failShown = WinPanel::pauseShown = false;
    // Drops the listeners too, so they must subscribe again after a reset.
    TopBarPanel::OnUpdated.Clear();
    TopBarPanel::starsShown = TopBarPanel::twistsShown = 0;
    TopBarPanel::timeShown = 0.0f;
    TopBarPanel::homeHidden = false;
    LevelStartPanelIngame::startCallbackAction = nullptr;
    InGameStartPanel::shownTimes.clear();
    CalloutPanel::shownSeconds.clear();
    BackgroundManager::planetShown = 0;
    ErrorPanel::shownErrors.clear();
}

} // namespace PanelsStandIn
