// DemoScene: the scene the game opens until the level builder exists, and whenever a level id
// is not known: a 3x3x3 Moon planet with roads, a road block, stars, the astronaut and the rocket,
// built with the render module's model builders, so the window and screenshots show the look.
#pragma once
#include <string>

class Scene;

namespace DemoScene {
inline const std::string name = "Demo";
// Registers the scene under `name` with SceneManager, showing `planet` (1..5).
void Register(int planet = 1);
// The planet of a level id (101..520 -> 1..5); 1 for anything else.
int PlanetOfLevel(const std::string& level);
// Fills `scene` (the active scene) with the demo planet for `planet` (1..5).
void Build(Scene& scene, int planet = 1);
}  // namespace DemoScene
