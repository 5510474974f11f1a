// The planets' background pictures, painted in code from each planet's sky colours: a vertical
// gradient with its decoration (stars, aurora bands, haze, embers, a dusk glow), and the small
// pictures laid over them (the darkening overlay, a comet). Each made once and shared.
#pragma once
#include "platform/ui/UIDrawList.h"

#include <memory>

namespace PlanetBackdrops {
constexpr int width = 180;
constexpr int height = 320;
// Planet 1 to 5; others take the nearest planet.
std::shared_ptr<const UITexture> Picture(int planet);
// A tall strip, dark and half transparent at the top and bottom and clear between: stretched
// over the screen it gives titles and the bottom bar their contrast.
std::shared_ptr<const UITexture> Shade();
// A small comet flying left: a bright head at the left end and a tail fading to the right.
std::shared_ptr<const UITexture> Comet();
}  // namespace PlanetBackdrops
