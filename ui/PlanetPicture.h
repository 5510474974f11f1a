// PlanetPicture: a planet drawn from shapes in its palette — the Moon's craters, Ice's aurora
// bands, the Jungle's patches, Lava's glowing cracks, Steam's brass rings — for the planet cards
// and the level buttons.
#pragma once
#include "platform/ui/Graphic.h"

class PlanetPicture : public Graphic {
public:
    int planet = 1;  // 1..5
    // A flat disc in the planet's ground colour (level buttons) instead of the full picture.
    bool discOnly = false;

    PlanetPicture() { raycastTarget = false; }
    void Populate(UIPainter& painter) override;

    struct Palette {
        Color ground, shade, accent;
    };
    static Palette PaletteOf(int planet);
};
