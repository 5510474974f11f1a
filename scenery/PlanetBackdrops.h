// The planets' background pictures, painted in code from each planet's sky colours: a vertical
// gradient with its decoration (stars, aurora bands, haze, embers, a dusk glow). Made once per
// planet and shared.
#pragma once
#include "platform/ui/UIDrawList.h"

#include <memory>

namespace PlanetBackdrops {
constexpr int width = 180;
constexpr int height = 320;
// Planet 1 to 5; others take the nearest planet.
std::shared_ptr<const UITexture> Picture(int planet);
} // namespace PlanetBackdrops
