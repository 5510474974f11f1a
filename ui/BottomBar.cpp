// The menu's bottom bar.
#include "ui/BottomBar.h"

#include "platform/ui/HorizontalScrollSnap.h"
#include "ui/BottomBarButton.h"
#include "ui/LevelPanel.h"
#include "ui/Widgets.h"

// Keeps one page button selected and moves the page view along with it. A button's Selected calls
// SetSelectedButton, which closes the open popup, resets the previous button and scrolls to the
// page; its false return tells the button that it was already selected. The badges are counted per
// item type, so one goes out only when its last reason is gone.
BottomBar* BottomBar::Instance() { return Widgets::FindInstance(instance, "BottomBar"); }

void BottomBar::Awake() { instance = this; }
void BottomBar::OnDestroy()
{
    // A newer bar may have registered itself by now; only the bar still registered clears the
    // reference.
    if (instance.Get() == this)
        instance = nullptr;
}

void BottomBar::Start()
{
    // The silent first selection, unless a page already chose its button (a planet's map
    // reopened on coming back from a level): selecting it again would count as a tap on the
    // selected button and close that map.
    if (selectedButton.Get() != nullptr)
        return;
    if (BottomBarButton* first = ButtonAt(0))
        first->Selected(true);
}

// Null for an index outside the children and for a child without a button component, so callers
// test the result.
BottomBarButton* BottomBar::ButtonAt(int index) const
{
    const Transform& t = transform();
    if (index < 0 || index >= t.childCount())
        return nullptr;
    return t.GetChild(index)->gameObject().GetComponent<BottomBarButton>();
}

bool BottomBar::SetSelectedButton(BottomBarButton* newSelectedButton, int pageId)
{
    if (newSelectedButton == selectedButton.Get())
        return false;
    if (IPanel* popup = activePanel) {
        // Cleared before the call, so a ClosedPanel coming back from the popup finds nothing to
        // clear.
        activePanel = nullptr;
        popup->ClosePanel();
    }
    // Runs before the selection is replaced, while the previous button can still be read from it.
    if (BottomBarButton* previous = selectedButton.Get())
        previous->Deselected();
    selectedButton = newSelectedButton;
    if (HorizontalScrollSnap* s = snap.Get())
        s->GoToScreen(pageId);
    return true;
}

void BottomBar::SelectButton(int id)
{
    if (BottomBarButton* b = ButtonAt(id))
        b->Selected(true);
}

void BottomBar::SelectedButtonShowAlternateIcon()
{
    // Selecting resets the button's alternative state, so it has to happen before the alternative
    // icon is shown.
    if (selectedButton.Get() == nullptr)
        if (BottomBarButton* first = ButtonAt(0))
            first->Selected(true);
    if (BottomBarButton* b = selectedButton.Get())
        b->ShowAlternativeIcon();
}

void BottomBar::SelectedButtonShowMainIcon()
{
    if (BottomBarButton* b = selectedButton.Get())
        b->ShowMainIcon();
}

void BottomBar::ShowPlanetMenu()
{
    if (LevelPanel* panel = LevelPanel::Instance())
        panel->SwitchToPlanetLevelMenu();
}

void BottomBar::ShowHighlightIcon(ItemType type)
{
    if (type == ItemType::Ship) {
        ++ShipHighlightIconCounter;
        if (GameObject* b = ShipHighlightIcon.Get())
            b->SetActive(true);
    } else {
        ++SuitHighlightIconCounter;
        if (GameObject* b = SuitHighlightIcon.Get())
            b->SetActive(true);
    }
}

void BottomBar::HideHighlightIcon(ItemType type)
{
    int& counter = type == ItemType::Ship ? ShipHighlightIconCounter : SuitHighlightIconCounter;
    // After two shows and one hide the counter is 1 and the badge stays; the second hide brings it
    // to 0 and switches it off.
    --counter;
    if (counter <= 0)
        if (GameObject* b = (type == ItemType::Ship ? ShipHighlightIcon : SuitHighlightIcon).Get())
            b->SetActive(false);
}
