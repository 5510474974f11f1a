// BottomBar: the menu's row of page buttons. It keeps which page is selected, switches the
// page view, closes the page's open popup first, and counts the reasons for its "new item"
// badges.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "progression/OfflineStoreItem.h"
#include "ui/IPanel.h"

class BottomBarButton;
class HorizontalScrollSnap;

class BottomBar : public Behaviour {
public:
    static inline Ref<BottomBar> instance;
    static BottomBar* Instance();

    Ref<BottomBarButton> selectedButton;
    Ref<HorizontalScrollSnap> snap;
    Ref<GameObject> ShipHighlightIcon, SuitHighlightIcon;
    int ShipHighlightIconCounter = 0, SuitHighlightIconCounter = 0;
    IPanel* activePanel = nullptr;
    Ref<GameObject> backPanelForPC;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool SetSelectedButton(BottomBarButton* newSelectedButton, int pageId);
    void SelectButton(int id);
    void SelectedButtonShowAlternateIcon();
    void SelectedButtonShowMainIcon();
    void ShowPlanetMenu();
    void OpenedPanel(IPanel* panel) { activePanel = panel; }
    void ClosedPanel(IPanel* panel)
    {
        if (activePanel == panel)
            activePanel = nullptr;
    }
    void ShowHighlightIcon(ItemType type);
    void HideHighlightIcon(ItemType type);

    BottomBarButton* ButtonAt(int index) const;
};
