// Which panel answers the level: the installed one, else its recording stand-in; see the header.
#include "play/Panels.h"

#include "play/PanelsStandIn.h"

namespace Panels {
namespace {
// Returns a reference to the one shared record, so Install overwrites it in place and the next
// Instance() call already sees the new panels.
Implementations& Installed()
{
    // Never destroyed (nor the stand-ins): a level torn down with the process may still ask
    // for a panel.
    static auto* installed = new Implementations();
    return *installed;
}

template <typename Interface, typename StandIn>
Interface* Answering(const std::unique_ptr<Interface>& installed)
{
    static auto* standIn = new StandIn();
    // The record keeps ownership: a pointer obtained here dangles once Install replaces that
    // panel, so ask Instance() again instead of storing it.
    return installed ? installed.get() : standIn;
}
} // namespace

WinPanel* WinPanel::Instance() { return Answering<WinPanel, PanelsStandIn::WinPanel>(Installed().winPanel); }
TopBarPanel* TopBarPanel::Instance() { return Answering<TopBarPanel, PanelsStandIn::TopBarPanel>(Installed().topBarPanel); }
LevelStartPanelIngame* LevelStartPanelIngame::Instance()
{
    return Answering<LevelStartPanelIngame, PanelsStandIn::LevelStartPanelIngame>(Installed().levelStartPanel);
}
InGameStartPanel* InGameStartPanel::Instance()
{
    return Answering<InGameStartPanel, PanelsStandIn::InGameStartPanel>(Installed().inGameStartPanel);
}
CalloutPanel* CalloutPanel::Instance() { return Answering<CalloutPanel, PanelsStandIn::CalloutPanel>(Installed().calloutPanel); }
BackgroundManager* BackgroundManager::Instance()
{
    return Answering<BackgroundManager, PanelsStandIn::BackgroundManager>(Installed().backgroundManager);
}
ErrorPanel* ErrorPanel::Instance() { return Answering<ErrorPanel, PanelsStandIn::ErrorPanel>(Installed().errorPanel); }

void WinPanel::ShowWinPanel(int stars, int score, int oldScore, const std::vector<bool>& objectivesNew,
                            const std::vector<bool>& mergedObjective, const std::vector<Challenge>& challenges,
                            int expAtLevelStart)
{
    // Filled by position: stars, score and oldScore are all ints, so swapping two would still
    // compile. Recording precedes PresentWin, which therefore finds lastWin and winShown already
    // set.
    lastWin = {stars, score, oldScore, objectivesNew, mergedObjective, challenges, expAtLevelStart};
    winShown = true;
    PresentWin(lastWin);
}

void WinPanel::ShowPausePanel(const MissionData& missionToPlay, int expAtLevelStart)
{
    pauseShown = true;
    PresentPause(missionToPlay, expAtLevelStart);
}

void WinPanel::ShowFailedPanel(const MissionData& missionToPlay, int expAtLevelStart)
{
    failShown = true;
    PresentFailed(missionToPlay, expAtLevelStart);
}

void TopBarPanel::AddStars(int stars)
{
    // Listeners run before the stars are drawn on this panel.
    OnUpdated.Invoke(stars);
    ShowStars(stars);
}

void Install(Implementations implementations) { Installed() = std::move(implementations); }

void ResetAll()
{
    // Installed panels stay in place; only the recorded state and the OnUpdated listeners go, so
    // listeners must subscribe again afterwards.
    WinPanel::winShown = WinPanel::failShown = WinPanel::pauseShown = false;
    WinPanel::lastWin = {};
    TopBarPanel::OnUpdated.Clear();
    PanelsStandIn::ResetAll();
}

} // namespace Panels
