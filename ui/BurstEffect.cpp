// The one-shot flourish.
#include "ui/BurstEffect.h"

#include "platform/core/Math.h"
#include "platform/time/Time.h"

// Restarts the effect on enabling, then scales and fades the object's graphic each frame from the
// elapsed real time.
void BurstEffect::OnEnable()
{
    elapsed = 0.0f;
    Apply();
}

void BurstEffect::Update()
{
    elapsed += Time::unscaledDeltaTime;
    Apply();
}

void BurstEffect::Apply()
{
    Graphic* g = gameObject().GetComponent<Graphic>();
    if (g == nullptr)
        return;
    // The negative start value means not yet read. The alpha is taken once, before the first fade
    // overwrites it, so replays begin at full strength.
    if (baseAlpha < 0.0f)
        baseAlpha = g->color.a;
    const float t = duration > 0.0f ? Mathf::Clamp01(elapsed / duration) : 1.0f;
    // Ease out: fast at first, settling at the end.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const float s = Mathf::Lerp(fromScale, toScale, eased);
    transform().localScale = Vector3(s, s, 1.0f);
    g->color.a = baseAlpha * (1.0f - t);
}
