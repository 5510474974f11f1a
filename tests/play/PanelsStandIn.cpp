// Recording stand-ins for the screens of a level; see the header.
#include "tests/play/PanelsStandIn.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "play/GameController.h"
#include "play/GlassesMode.h"

#include <algorithm>

namespace PanelsStandIn {

// Records what the play code asks of a level's screens, so tests can check it without any real
// panels. Calls leave their name in Record::calls through Note, their argument in a static field,
// or both. A few also act: pausing stops the game, a start click runs the stored action, and added
// stars are passed to listeners. The records are static and outlast a level, so Install has to run
// before a test relies on them.
bool Record::Has(const std::string& call) { return Count(call) > 0; }
int Record::Count(const std::string& call) { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

namespace {
void Note(const std::string& call) { Record::calls.push_back(call); }

// Drops the stored start action as well, so a later click cannot run one left by an earlier level.
void ClearRecords()
{
    Record::Clear();
    TopBarPanel::starsShown = TopBarPanel::twistsShown = 0;
    TopBarPanel::timeShown = 0.0f;
    TopBarPanel::homeHidden = false;
    LevelStartPanelIngame::startCallbackAction = nullptr;
    InGameStartPanel::shownTimes.clear();
    CalloutPanel::shownSeconds.clear();
    BackgroundManager::planetShown = 0;
    ErrorPanel::shownErrors.clear();
}
}  // namespace

void WinPanel::ShowWinPanel(int, int, int, const std::vector<bool>&, const std::vector<bool>&, const std::vector<Challenge>&, int)
{
    Note("WinPanel.ShowWinPanel");
}

void WinPanel::ShowPausePanel(const MissionData&, int)
{
    Note("WinPanel.ShowPausePanel");
    // Without a controller the call is only recorded.
    if (GameController* gc = GameController::instance.Get())
        gc->StopGame(!GlassesMode::IsOn());
}

void WinPanel::ShowFailedPanel(const MissionData&, int) { Note("WinPanel.ShowFailedPanel"); }

void TopBarPanel::AddStars(int stars)
{
    // Listeners run before starsShown changes, so one that reads it still sees the previous count.
    OnUpdated.Invoke(stars);
    Note("TopBarPanel.AddStars");
    starsShown = stars;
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
    // A toggle: a second call shows the button again.
    homeHidden = !homeHidden;
}

void LevelStartPanelIngame::ShowLevelPanel(int, const MissionData&, std::function<void()> callbackStart)
{
    Note("LevelStartPanelIngame.ShowLevelPanel");
    startCallbackAction = std::move(callbackStart);
}
void LevelStartPanelIngame::StartClicked()
{
    Note("LevelStartPanelIngame.StartClicked");
    // A copy: the action may show the panel again, replacing the one that runs.
    if (auto action = startCallbackAction)
        action();
}

void InGameStartPanel::SetTime(int time)
{
    // Repeats in a row count once: 3, 3, 2, 2, 1 is kept as 3, 2, 1 with three notes. A time that
    // returns after another is recorded again.
    if (shownTimes.empty() || shownTimes.back() != time) {
        Note("InGameStartPanel.SetTime");
        shownTimes.push_back(time);
    }
}
void InGameStartPanel::Hide() { Note("InGameStartPanel.Hide"); }

void CalloutPanel::Show(const std::string& text, float seconds)
{
    Note("CalloutPanel.Show");
    // The text goes to the log only, where a LogCapture can find it; the list keeps the seconds.
    Log::Info("callout: " + text);
    shownSeconds.push_back(seconds);
}

void BackgroundManager::SetBackgroundToPlanetId(int planetId)
{
    Note("BackgroundManager.SetBackgroundToPlanetId");
    planetShown = planetId;
}

void ErrorPanel::ShowError(const std::string& text)
{
    Note("ErrorPanel.ShowError");
    shownErrors.push_back(text);
}

void Install()
{
    // Cleared before the components are added, so whatever they record on being added is kept.
    ClearRecords();
    GameObject& screens = SceneManager::RunWideScene().CreateObject("PanelsStandIn");
    screens.AddComponent<WinPanel>();
    screens.AddComponent<TopBarPanel>();
    screens.AddComponent<LevelStartPanelIngame>();
    screens.AddComponent<InGameStartPanel>();
    screens.AddComponent<CalloutPanel>();
    screens.AddComponent<BackgroundManager>();
    screens.AddComponent<ErrorPanel>();
}

}  // namespace PanelsStandIn
