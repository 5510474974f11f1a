// The real HUD and panels under the names the level code calls (play/Panels.h can name this
// set instead of its stand-ins: `namespace Panels = UiPanels;`). The error modal and the planet
// background belong to other screens; until they exist the stand-ins answer for them.
#pragma once
#include "play/PanelsStandIn.h"
#include "ui/CalloutPanel.h"
#include "ui/InGameStartPanel.h"
#include "ui/LevelStartPanelIngame.h"
#include "ui/TopBarPanel.h"
#include "ui/WinPanel.h"

namespace UiPanels {
using ::CalloutPanel;
using ::InGameStartPanel;
using ::LevelStartPanelIngame;
using ::TopBarPanel;
using ::WinPanel;
using PanelsStandIn::BackgroundManager;
using PanelsStandIn::ErrorPanel;
// Everything back to the start (tests, a new level).
inline void ResetAll()
{
    PanelsStandIn::ResetAll();
    WinPanel::winShown = WinPanel::failShown = WinPanel::pauseShown = false;
    TopBarPanel::OnUpdated.Clear();
}
} // namespace UiPanels
