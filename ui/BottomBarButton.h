// BottomBarButton: one page button of the menu's bottom bar. Selected it grows, shows its
// selected artwork and arrows; on an open level map it shows an alternative icon, and tapping
// it again then leads back.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/UIEvent.h"

#include <functional>

class SelectedBlink;

class BottomBarButton : public Behaviour {
public:
    Sprite iconSelected, iconSelectedAlternative, frameSelected, backgroundSelected;
    bool hasAlternative = false;
    // Configured with the alternative icon: whether the page is in the state the alternative
    // stands for (a planet's map open), so the page shows it however it is reached again.
    std::function<bool()> alternativeWanted;
    Sprite iconNotSelected, frameNotSelected, backgroundNotSelected;
    Color iconColorSelected{1.0f, 0.85f, 0.3f, 1.0f}, iconColorNotSelected{0.8f, 0.84f, 0.95f, 1.0f};
    Ref<Image> icon, frame, background;
    Ref<GameObject> effectSelected, arrows;
    // The frame's look while selected: enabled on selection, disabled on deselection.
    Ref<SelectedBlink> selectedBlink;
    float sizeIncreaseMulti = 1.35f;
    Vector2 selectedSize{0.0f}, notSelectedSize{0.0f};
    Ref<RectTransform> iconRect;
    int pageId = 0;
    Ref<LayoutElement> layout;
    bool alternative = false;
    float startPreferWidth = 0.0f, startMinWidth = 0.0f;
    UIEvent<> ActionOnSelectedClickedEvent;
    UIEvent<> OnSelectionChangeStartEvent;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Selected(bool noSound);
    void Deselected();
    void ShowAlternativeIcon();
    void ShowMainIcon();
    bool IsSelected() const;
    // The widths, with the upper clamp bound of the current mode.
    void ComputeSizes(float upperBound);
    // Glasses mode switched (either way): the widths again with the glasses' wider bound, the
    // selected width applied at once.
    void GlassesToggled();

private:
    Subscription glassesToggled;
};
