// DemoHud: the demo planet's heads-up display, made of the UI toolkit's widgets so that the
// window and pictures show the 3D scene and the interface together: the star count in a pill at
// the top left, a round pause button at the top right, and the day's name at the bottom.
#pragma once

class Transform;

namespace DemoHud {
// Builds the HUD canvas (with its event system) in the active scene.
void Build(int planet, int starsTotal);
}  // namespace DemoHud
