// UIMaterial: a look laid over a graphic's colour while it is set: the blink that marks a
// planet whose medals are all earned, or the selected page button's frame. Shared between
// graphics like a material asset; null on a graphic means its plain colour.
#pragma once
#include "platform/core/Math.h"

class UIMaterial {
public:
    enum class Effect { None, Blink };
    Effect effect = Effect::Blink;
    float blinksPerSecond = 1.2f;
    // How far towards `highlight` the colour goes at the brightest moment.
    float strength = 0.45f;
    Color highlight{1.0f, 1.0f, 1.0f, 1.0f};

    // The colour at `seconds` of unscaled time.
    Color Apply(const Color& c, float seconds) const;
};
