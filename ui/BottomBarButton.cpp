// A page button of the bottom bar.
#include "ui/BottomBarButton.h"

#include "play/GlassesMode.h"
#include "ui/BottomBar.h"
#include "ui/SelectedBlink.h"
#include "ui/UiSounds.h"

#include <algorithm>

// Swaps a page button between its normal and selected look. Awake records the normal sprites and
// widths from the scene, Selected applies the other set once the bar accepts the change, and
// Deselected, called by the bar, puts the recorded values back. Awake must therefore run before
// the first selection. The `alternative` flag decides whether a tap on the already selected button
// does anything.
void BottomBarButton::Awake()
{
    if (GameObject* a = arrows.Get())
        a->SetActive(false);
    // The sibling index is also what the bar's ButtonAt looks up, so page and button numbers agree
    // as long as the children keep their order.
    pageId = transform().GetSiblingIndex();
    if (Image* i = icon.Get())
        iconNotSelected = i->sprite;
    if (Image* f = frame.Get())
        frameNotSelected = f->sprite;
    if (Image* b = background.Get())
        backgroundNotSelected = b->sprite;
    ComputeSizes(324.27f);
    if (LayoutElement* l = layout.Get()) {
        startMinWidth = l->minWidth;
        startPreferWidth = l->preferredWidth;
    }
}

void BottomBarButton::OnEnable()
{
    glassesToggled = GlassesMode::OnToggle.Subscribe([this] { GlassesToggled(); });
}

void BottomBarButton::OnDisable() { glassesToggled = Subscription(); }

void BottomBarButton::GlassesToggled()
{
    // The event carries no state: every switch, on or off, takes the wider bound.
    ComputeSizes(520.0f);
    // Active arrows stand for the selected state here: Selected switches them on and Deselected
    // off. Other buttons keep their width.
    if (const GameObject* a = arrows.Get(); a != nullptr && a->activeSelf())
        if (LayoutElement* l = layout.Get())
            l->minWidth = l->preferredWidth = selectedSize.x;
}

void BottomBarButton::ComputeSizes(float upperBound)
{
    // Used when the parent is not a RectTransform.
    Vector2 parentSize(1080.0f, 200.0f);
    if (auto* p = dynamic_cast<RectTransform*>(transform().parent()))
        parentSize = p->size();
    // A quarter of the bar within the bounds. A width of 1080 gives 270, and 364.5 selected at the
    // default factor of 1.35. A width of 1600 gives 400, cut to 324.27 by the normal bound but
    // kept under the glasses' 520.
    const float w = std::clamp(parentSize.x * 0.25f, 100.0f, upperBound);
    notSelectedSize = Vector2(w, parentSize.y);
    selectedSize = Vector2(w, parentSize.y) * sizeIncreaseMulti;
}

bool BottomBarButton::IsSelected() const
{
    const BottomBar* bar = BottomBar::instance.Get();
    return bar != nullptr && bar->selectedButton.Get() == this;
}

void BottomBarButton::Selected(bool noSound)
{
    BottomBar* bar = BottomBar::Instance();
    if (bar == nullptr)
        return;
    // The bar deselects the previous button inside this call, so the look below is applied after
    // the old one is reset. `noSound` mutes the click only; the page swipe still plays.
    if (bar->SetSelectedButton(this, pageId)) {
        if (!noSound)
            UiSounds::Play("ButtonClickedSound");
        UiSounds::Play("PageSwipeSound");
        if (Image* i = icon.Get()) {
            i->sprite = iconSelected;
            i->color = iconColorSelected;
        }
        if (Image* f = frame.Get())
            f->sprite = frameSelected;
        if (GameObject* e = effectSelected.Get())
            e->SetActive(true);
        if (GameObject* a = arrows.Get())
            a->SetActive(true);
        if (LayoutElement* l = layout.Get())
            l->minWidth = l->preferredWidth = selectedSize.x;
        if (RectTransform* r = iconRect.Get()) {
            r->SetOffsetMin({10.0f, 20.0f});
            r->SetOffsetMax({-10.0f, 5.0f});
        }
        if (Image* b = background.Get())
            b->sprite = backgroundSelected;
        if (SelectedBlink* blink = selectedBlink.Get())
            blink->SetEnabled(true);
        // Starts from the main icon, then asks the page whether its alternative state still holds,
        // so returning to an open map shows the right icon.
        alternative = false;
        if (hasAlternative && alternativeWanted && alternativeWanted())
            ShowAlternativeIcon();
        return;
    }
    // Reached when the bar refused the change because this button is already selected. Without the
    // alternative icon the tap has no effect.
    if (alternative)
        ActionOnSelectedClickedEvent.Invoke();
}

void BottomBarButton::Deselected()
{
    if (GameObject* a = arrows.Get())
        a->SetActive(false);
    // Listeners run before the sizes and sprites are reset, with the arrows already off.
    OnSelectionChangeStartEvent.Invoke();
    if (LayoutElement* l = layout.Get()) {
        l->minWidth = startMinWidth;
        l->preferredWidth = startPreferWidth;
    }
    if (Image* i = icon.Get()) {
        i->sprite = iconNotSelected;
        i->color = iconColorNotSelected;
    }
    if (Image* f = frame.Get())
        f->sprite = frameNotSelected;
    if (Image* b = background.Get())
        b->sprite = backgroundNotSelected;
    if (GameObject* e = effectSelected.Get())
        e->SetActive(false);
    if (SelectedBlink* blink = selectedBlink.Get())
        blink->SetEnabled(false);
    if (RectTransform* r = iconRect.Get()) {
        r->SetOffsetMin({40.0f, 40.0f});
        r->SetOffsetMax({-40.0f, -40.0f});
    }
    alternative = false;
}

void BottomBarButton::ShowAlternativeIcon()
{
    // Without this a button that has no alternative artwork would lose its icon and start
    // answering repeated taps.
    if (!hasAlternative)
        return;
    if (Image* i = icon.Get())
        i->sprite = iconSelectedAlternative;
    alternative = true;
}

void BottomBarButton::ShowMainIcon()
{
    if (Image* i = icon.Get())
        i->sprite = iconSelected;
    alternative = false;
}
