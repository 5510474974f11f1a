// Forwarding from the level's panel stand-ins to the real panels.
#include "ui/StandInBridge.h"

#include "play/GameController.h"
#include "play/Panels.h"
#include "play/PanelsStandIn.h"
#include "ui/CalloutPanel.h"
#include "ui/InGameStartPanel.h"
#include "ui/LevelStartPanelIngame.h"
#include "ui/TopBarPanel.h"
#include "ui/WinPanel.h"

#include <type_traits>

namespace {
constexpr bool usesStandIns = std::is_same_v<Panels::WinPanel, PanelsStandIn::WinPanel>;
int Count(const char* call) { return PanelsStandIn::Record::Count(call); }
} // namespace

bool StandInBridge::Active() { return usesStandIns; }

void StandInBridge::Awake()
{
    // The stand-ins keep their record across scenes: what they were asked before this level's
    // interface existed belongs to earlier levels.
    seenWin = Count("WinPanel.ShowWinPanel");
    seenPause = Count("WinPanel.ShowPausePanel");
    seenFail = Count("WinPanel.ShowFailedPanel");
    seenStart = Count("LevelStartPanelIngame.ShowLevelPanel");
    seenHide = Count("InGameStartPanel.Hide");
    seenCallout = Count("CalloutPanel.Show");
    seenHome = Count("TopBarPanel.HideShowHome");
    seenTimes = static_cast<size_t>(Count("InGameStartPanel.SetTime"));
}

void StandInBridge::Update() { Forward(); }
// The second pass picks up requests recorded since Update. Counted requests already forwarded are
// not repeated, because their counters have been remembered.
void StandInBridge::LateUpdate() { Forward(); }

void StandInBridge::Forward()
{
    // Outside a template the discarded branch is still checked by the compiler, so the
    // PanelsStandIn names used below must exist even when the real panels are in use.
    if constexpr (!usesStandIns) {
        return;
    } else {
        namespace SI = PanelsStandIn;
        GameController* gc = GameController::instance.Get();
        const MissionData mission = gc != nullptr ? gc->mission : MissionData{};
        const int expStart = gc != nullptr ? gc->expAtLevelStart : 0;
        // With 2 remembered and a count of 4, only the newest time is forwarded, once. The
        // emptiness test protects back(), and while it fails the count stays unremembered, so the
        // request is tried again on the next pass.
        if (const int n = Count("InGameStartPanel.SetTime"); n != static_cast<int>(seenTimes) && !SI::InGameStartPanel::shownTimes.empty()) {
            seenTimes = static_cast<size_t>(n);
            if (auto* p = ::InGameStartPanel::Instance())
                p->SetTime(SI::InGameStartPanel::shownTimes.back());
        }
        if (const int n = Count("InGameStartPanel.Hide"); n != seenHide) {
            // The count is remembered before the panel is looked up, so a request made while no
            // panel exists is dropped rather than repeated later.
            seenHide = n;
            if (auto* p = ::InGameStartPanel::Instance())
                p->Hide();
        }
        if (const int n = Count("LevelStartPanelIngame.ShowLevelPanel"); n != seenStart) {
            seenStart = n;
            if (auto* p = ::LevelStartPanelIngame::Instance())
                p->ShowLevelPanel(GameController::CurrentLevelId(), mission, SI::LevelStartPanelIngame::startCallbackAction);
        }
        if (const int n = Count("CalloutPanel.Show"); n != seenCallout && !SI::CalloutPanel::shownSeconds.empty()) {
            seenCallout = n;
            if (auto* p = ::CalloutPanel::Instance())
                p->Show("Collect all the stars to open the ship!", SI::CalloutPanel::shownSeconds.back());
        }
        if (::TopBarPanel* bar = ::TopBarPanel::Instance()) {
            // Stars and twists are compared by value, not by call count. The remembered values
            // start at -1, so the first pass that finds a bar forwards even a 0. They are stored
            // only inside this block, so a missing bar delays the update instead of losing it.
            if (SI::TopBarPanel::starsShown != seenStars) {
                seenStars = SI::TopBarPanel::starsShown;
                bar->AddStars(seenStars);
            }
            if (SI::TopBarPanel::twistsShown != seenTwists) {
                seenTwists = SI::TopBarPanel::twistsShown;
                bar->UpdateTwistCounter(seenTwists);
            }
            bar->UpdateTimer(SI::TopBarPanel::timeShown);
            if (const int n = Count("TopBarPanel.HideShowHome"); n != seenHome) {
                seenHome = n;
                bar->HideShowHome();
            }
        }
        if (const int n = Count("WinPanel.ShowPausePanel"); n != seenPause) {
            seenPause = n;
            if (auto* p = ::WinPanel::Instance())
                p->ShowPausePanel(mission, expStart);
        }
        if (const int n = Count("WinPanel.ShowFailedPanel"); n != seenFail) {
            seenFail = n;
            if (auto* p = ::WinPanel::Instance())
                p->ShowFailedPanel(mission, expStart);
        }
        if (const int n = Count("WinPanel.ShowWinPanel"); n != seenWin) {
            seenWin = n;
            const SI::WinArgs& w = SI::WinPanel::lastWin;
            if (auto* p = ::WinPanel::Instance())
                p->ShowWinPanel(w.stars, w.score, w.oldScore, w.objectivesNew, w.mergedObjective, w.challenges,
                                w.expAtLevelStart);
        }
    }
}
