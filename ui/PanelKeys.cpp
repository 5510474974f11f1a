// The back key and Enter on the screens; see the header.
#include "ui/PanelKeys.h"

#include "data/cloud/ErrorModal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "progression/LevelManager.h"
#include "ui/LevelPanel.h"
#include "ui/LevelPanelBlock.h"
#include "ui/LevelPanelButton.h"
#include "ui/LevelScroller.h"
#include "ui/LevelSelectionPlanet.h"
#include "ui/LevelStartPanelIngame.h"
#include "ui/PanelAnimator.h"
#include "ui/SelectedLevelPanel.h"
#include "ui/StartMenuControl.h"
#include "ui/UnlockPanel.h"
#include "ui/Widgets.h"
#include "ui/WinPanel.h"

namespace {
// Sends a press of Escape or Enter to the screen that is open on top, by calling the same handler
// its button would. LateUpdate reads the keys and calls Back or Enter, which ask the Open...
// finders in a fixed order and stop at the first screen found. The finders hand back null for a
// screen that exists but is not showing, so the order of the checks is what decides which screen
// gets the key.
bool Showing(const Ref<GameObject>& go)
{
    const GameObject* g = go.Get();
    return g != nullptr && g->activeInHierarchy();
}
// A panel sliding out is still active but no longer isShown, so keys pass it by as soon as its
// Hide begins.
bool Showing(const Ref<PanelAnimator>& animator)
{
    const PanelAnimator* a = animator.Get();
    return a != nullptr && a->gameObject().activeInHierarchy() && a->isShown();
}

// The screens of the loaded scenes, found as the player would see them: open ones only.
ErrorModal* OpenErrorDialog()
{
    for (ErrorModal* modal : FindObjectsOfType<ErrorModal>(false))
        if (Showing(modal->contentArea))
            return modal;
    return nullptr;
}
UnlockPanel* OpenUnlockPanel()
{
    UnlockPanel* panel = FindObjectOfType<UnlockPanel>(true);
    return panel != nullptr && Showing(panel->content) ? panel : nullptr;
}
WinPanel* OpenWinPanel()
{
    WinPanel* panel = FindObjectOfType<WinPanel>(true);
    return panel != nullptr && Showing(panel->animator) ? panel : nullptr;
}
LevelStartPanelIngame* OpenStartCard()
{
    LevelStartPanelIngame* card = FindObjectOfType<LevelStartPanelIngame>(true);
    return card != nullptr && Showing(card->animator) ? card : nullptr;
}
SelectedLevelPanel* OpenLevelDialog()
{
    SelectedLevelPanel* dialog = FindObjectOfType<SelectedLevelPanel>(true);
    return dialog != nullptr && Showing(dialog->animator) ? dialog : nullptr;
}
LevelPanel* LevelPage()
{
    LevelPanel* page = FindObjectOfType<LevelPanel>(false);
    return page != nullptr && page->gameObject().activeInHierarchy() ? page : nullptr;
}
}  // namespace

// The order of the checks is the stacking order of the screens. A screen that is open answers true
// even if it does nothing with the key, so one press cannot also reach a screen beneath it.
bool PanelKeys::Back()
{
    if (ErrorModal* modal = OpenErrorDialog()) {
        modal->Close();
        return true;
    }
    if (UnlockPanel* unlock = OpenUnlockPanel()) {
        unlock->HidePanel();
        return true;
    }
    if (WinPanel* panel = OpenWinPanel()) {
        // A visible back button is what tells a paused level from a finished one here.
        if (Showing(panel->backButton)) {
            // The pause the level's own back key opened in this frame stays open.
            if (panel->pauseShownFrame != Time::frameCount)
                panel->BackClicked();
        } else {
            // A finished level: back leads out of it, to the planet's map.
            panel->HomeClicked();
        }
        return true;
    }
    if (LevelStartPanelIngame* card = OpenStartCard()) {
        card->HomeClicked();
        return true;
    }
    if (SelectedLevelPanel* dialog = OpenLevelDialog()) {
        dialog->ClosedClicked();
        return true;
    }
    // With the planet cards showing instead of a map there is nothing to leave, so the press goes
    // unanswered.
    if (LevelPanel* page = LevelPage(); page != nullptr && page->MapShowing()) {
        if (LevelPanelBlock* map = page->blockArea.Get())
            map->ReturnClicked();
        return true;
    }
    return false;
}

// Follows the same order as Back, then goes on to the planet cards and the title, which Back does
// not handle.
bool PanelKeys::Enter()
{
    if (OpenErrorDialog() != nullptr)
        return false;  // the dialog's buttons say what they do: a key should not guess
    if (UnlockPanel* unlock = OpenUnlockPanel()) {
        unlock->HidePanel();
        return true;
    }
    if (WinPanel* panel = OpenWinPanel()) {
        // The buttons that are visible pick the action: resume if paused, next if it is offered,
        // otherwise restart.
        if (Showing(panel->backButton))
            panel->BackClicked();
        else if (Showing(panel->nextButton))
            panel->NextClicked();
        else
            panel->RestartClicked();
        return true;
    }
    if (LevelStartPanelIngame* card = OpenStartCard()) {
        card->StartClicked();
        return true;
    }
    if (SelectedLevelPanel* dialog = OpenLevelDialog()) {
        // A level that cannot be opened still uses up the key, so Enter does not act on the map
        // behind the dialog.
        if (dialog->CanPlay())
            dialog->Load();
        return true;
    }
    if (LevelPanel* page = LevelPage()) {
        if (page->MapShowing()) {
            // The newest level the player may play on this planet, as the map scrolls to it.
            const int planet = LevelPanel::lastFocusedPlanet;
            const int levelId = LevelManager::GetHighestLevelOnPlanet(planet);
            LevelPanelBlock* map = page->blockArea.Get();
            // Days count from 1 and buttons from 0: id 203 gives day 3 and buttons[2]. The check
            // on day below must come before the subtraction, because 0 - 1 in size_t would wrap to
            // a huge index.
            const size_t day = static_cast<size_t>(levelId % 100);
            if (map != nullptr && day >= 1 && day <= map->buttons.size())
                if (LevelPanelButton* button = map->buttons[day - 1].Get())
                    button->ButtonClicked();
            return true;
        }
        // Without a carousel or a focused card, control falls through to the title check.
        if (LevelScroller* carousel = LevelScroller::instance.Get())
            if (LevelSelectionPlanet* card = carousel->tempObject.Get()) {
                card->ButtonClicked();
                return true;
            }
    }
    for (StartMenuControl* title : FindObjectsOfType<StartMenuControl>(false))
        if (Showing(title->startButton) && Showing(title->buttonArea)) {
            title->StartGame();
            return true;
        }
    return false;
}

void PanelKeys::LateUpdate()
{
    // If both keys go down in the same frame, Escape wins and Enter is dropped.
    if (Input::GetKeyDown(KeyCode::Escape))
        Back();
    else if (Input::GetKeyDown(KeyCode::Return))
        Enter();
}

PanelKeys& PanelKeys::Build(Transform* canvas)
{
    GameObject& keys = Widgets::Node("PanelKeys", canvas);
    return keys.AddComponent<PanelKeys>();
}
