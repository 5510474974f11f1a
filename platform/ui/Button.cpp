// Button: state colours, the lip squeeze and click delivery.
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace {
// Clamps only the upper end: with a multiplier of 2, a channel of 0.84 becomes 1.68 and is cut to
// 1. Alpha is scaled and capped like the colours.
Color Scaled(const Color& c, float m)
{
    return Color{std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f), std::min(c.a * m, 1.0f)};
}
}  // namespace

bool Button::IsInteractable() const { return interactable && CanvasGroup::EffectOn(gameObject()).interactable; }

void Button::Awake()
{
    if (targetGraphic.Get() == nullptr)
        targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::OnEnable() { ApplyLook(true); }

// A disabled component gets no pointer events through ExecuteEvents, so a release or exit may
// never arrive. Clearing both flags here keeps the button from coming back still held.
void Button::OnDisable()
{
    pressed = false;
    hovered = false;
    ApplyLook(true);
}

// The order of the tests is the priority: not interactable beats pressed, pressed beats hovered. A
// held pointer that slides off shows the normal colour, and the pressed one again when it returns.
Color Button::TargetTint() const
{
    if (!IsInteractable())
        return Scaled(colors.disabledColor, colors.colorMultiplier);
    if (pressed && hovered)
        return Scaled(colors.pressedColor, colors.colorMultiplier);
    if (hovered)
        return Scaled(colors.highlightedColor, colors.colorMultiplier);
    return Scaled(colors.normalColor, colors.colorMultiplier);
}

void Button::ApplyLook(bool instant)
{
    const Color target = TargetTint();
    const float targetPress = pressed && hovered && IsInteractable() ? 1.0f : 0.0f;
    // The share of the full 0 to 1 range covered this frame: 0.016 s of a 0.08 s fade gives 0.2. A
    // duration of zero or less gives 1, which jumps straight to the target.
    const float step = colors.fadeDuration > 0.0f ? Time::unscaledDeltaTime / colors.fadeDuration : 1.0f;
    if (instant || step >= 1.0f) {
        shownTint = target;
        shownPress = targetPress;
    } else {
        // Linear fades, so a state is reached exactly after fadeDuration.
        shownTint = Color{Mathf::MoveTowards(shownTint.r, target.r, step), Mathf::MoveTowards(shownTint.g, target.g, step),
                          Mathf::MoveTowards(shownTint.b, target.b, step), Mathf::MoveTowards(shownTint.a, target.a, step)};
        shownPress = Mathf::MoveTowards(shownPress, targetPress, step);
    }
    if (Graphic* g = targetGraphic.Get()) {
        g->tint = shownTint;
        // Disabled buttons look flat and grey whatever their colour.
        g->saturation = IsInteractable() ? 1.0f : 0.1f;
        if (auto* image = dynamic_cast<Image*>(g)) {
            image->pressAmount = shownPress;
            image->flat = !IsInteractable();
        }
    }
}

// Polled each frame because interactable or a CanvasGroup above can change without any pointer
// event.
void Button::LateUpdate() { ApplyLook(false); }

void Button::OnPointerDown(PointerEventData& /*data*/)
{
    // Both flags are set because the pressed look needs both, even if no enter came first.
    pressed = true;
    hovered = true;
    // The squeeze shows at once: a quick tap must still be seen to press the button.
    ApplyLook(true);
}

void Button::OnPointerUp(PointerEventData& /*data*/) { pressed = false; }

void Button::OnPointerEnter(PointerEventData& /*data*/) { hovered = true; }

void Button::OnPointerExit(PointerEventData& /*data*/) { hovered = false; }

void Button::OnPointerClick(PointerEventData& /*data*/)
{
    // ExecuteEvents checks that the component is enabled but not that it is interactable, so
    // greyed buttons drop their clicks here.
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    onClick.Invoke();
}
