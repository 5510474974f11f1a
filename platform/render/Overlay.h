// Overlay: the seam through which the UI hands the renderer its draw list each frame. The UI
// (or the app) installs a source; the GL renderer calls it once per frame after the 3D scene
// and draws what it returns (nullptr: nothing).
#pragma once
#include <functional>

struct UIDrawList;

namespace Overlay {
using Source = std::function<const UIDrawList*()>;
void SetSource(Source source);
// The list for this frame, or nullptr when no source is installed.
const UIDrawList* Current();
}  // namespace Overlay
