// BackdropLayer: builds the full-screen planet background of the menus and the loading screen:
// the five planets' pictures under one BackgroundManager, a few comets drifting slowly across,
// the whole sky shifting a little with the phone's gyroscope, and the darkening overlay that
// keeps titles and the bottom bar readable (the manager's gradient).
#pragma once
#include "platform/core/Transform.h"

class BackgroundManager;

namespace BackdropLayer {
// How far the sky reaches past each screen edge, so the parallax never uncovers an edge.
constexpr float overscan = 120.0f;
constexpr int cometCount = 3;

// Adds the layer as the first child of `parent` (a screen canvas or a rectangle filling it),
// drawn behind everything else there. Every picture starts hidden: the scene sets its planet.
BackgroundManager& Build(Transform& parent);
}  // namespace BackdropLayer
