// The selected button's blinking frame; see the header.
#include "ui/SelectedBlink.h"

#include "platform/time/Time.h"

#include <cmath>

// Swings the target's alpha along a cosine while enabled; OnEnable saves the alpha that OnDisable
// puts back.
void SelectedBlink::OnEnable()
{
    elapsed = 0.0f;
    if (Image* i = target.Get())
        restAlpha = i->color.a;
    Update();
}

void SelectedBlink::OnDisable()
{
    if (Image* i = target.Get())
        i->color.a = restAlpha;
}

void SelectedBlink::Update()
{
    elapsed += Time::unscaledDeltaTime;
    // With a period of 1.6, wave peaks at 0.8 s.
    const float wave = 0.5f - 0.5f * std::cos(elapsed / period * 6.2831853f);
    if (Image* i = target.Get())
        i->color.a = minAlpha + (maxAlpha - minAlpha) * wave;
}
