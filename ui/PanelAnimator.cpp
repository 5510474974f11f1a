// Panel motion on real time.
#include "ui/PanelAnimator.h"

#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace {
// Plays a panel's show, hide and pop motions from a single progress value, t, that runs from 0 to
// 1. SetTrigger names the motion, resets t and poses the first frame; Update then advances t on
// unscaled time and hands it to Apply, which sets offset, opacity or scale. The motions share one
// rest position, taken at the first trigger.
float EaseOut(float x) { return 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x); }
}  // namespace

GameObject* PanelAnimator::Body() const
{
    if (GameObject* b = body.Get())
        return b;
    return &gameObject();
}

void PanelAnimator::SetTrigger(const std::string& trigger)
{
    GameObject* b = Body();
    if (b == nullptr)
        return;
    auto* rt = dynamic_cast<RectTransform*>(&b->transform());
    // Taken once, before Apply moves anything; a second reading in mid-slide would make a shifted
    // place the new rest.
    if (rt != nullptr && !restKnown) {
        restPosition = rt->anchoredPosition();
        restKnown = true;
    }
    if (trigger == "Show") {
        gameObject().SetActive(true);
        b->SetActive(true);
        shown = true;
    } else if (trigger == "Hide") {
        shown = false;
    } else if (trigger == "Celebrate") {
        celebrated = false;
    } else {
        return;
    }
    motion = trigger;
    t = 0.0f;
    Apply(0.0f);
}

void PanelAnimator::Update()
{
    if (t >= 1.0f)
        return;
    // The floor on duration prevents a division by zero, and the cap lets the last pose land
    // exactly on 1.
    t = std::min(1.0f, t + Time::unscaledDeltaTime / std::max(0.01f, duration));
    Apply(t);
    if (t >= 1.0f && motion == "Hide")
        gameObject().SetActive(false);
}

void PanelAnimator::Apply(float k)
{
    GameObject* b = Body();
    if (b == nullptr)
        return;
    auto* rt = dynamic_cast<RectTransform*>(&b->transform());
    CanvasGroup* group = b->GetComponent<CanvasGroup>();
    const float e = EaseOut(k);
    if (motion == "Show" || motion == "Hide") {
        // Halfway through a Show, e is 0.875, so the card is 20 of its 160 units below rest.
        const float in = motion == "Show" ? e : 1.0f - e;
        if (rt != nullptr)
            rt->SetAnchoredPosition(restPosition + Vector2(0.0f, -slide * (1.0f - in)));
        if (group != nullptr)
            group->alpha = in;
    } else if (motion == "Celebrate") {
        // A pop: over-grow, then settle.
        const float s = 1.0f + 0.35f * std::sin(k * 3.14159f);
        b->transform().localScale = Vector3(s, s, 1.0f);
        if (!celebrated && k >= 0.5f) {
            celebrated = true;
            if (onCelebrate)
                onCelebrate();
        }
        if (k >= 1.0f)
            b->transform().localScale = Vector3(1.0f);
    }
}
