// InLevelUi: puts the HUD and the panels into every level scene — top bar, countdown, start
// card, hint bubble, end-of-level panel and unlock panel on one screen canvas. Install() once at
// boot (the menu's registration does it): each level scene gets its interface when it loads.
#pragma once
class Scene;

namespace InLevelUi {
// Builds the level interface into `scene` (a level scene that has just been built).
void Build(Scene& scene);
// From now on every scene whose name is a level id gets Build when it loads. Idempotent.
void Install();
void Uninstall();
}  // namespace InLevelUi
