// UIMaterial: the blink.
#include "platform/ui/UIMaterial.h"

#include <cmath>

Color UIMaterial::Apply(const Color& c, float seconds) const
{
    if (effect == Effect::None)
        return c;
    // A smooth pulse from the plain colour up to the highlight and back.
    const float wave = 0.5f - 0.5f * std::cos(2.0f * Mathf::PI * blinksPerSecond * seconds);
    const float t = strength * wave;
    return Color{c.r + (highlight.r - c.r) * t, c.g + (highlight.g - c.g) * t, c.b + (highlight.b - c.b) * t, c.a};
}
