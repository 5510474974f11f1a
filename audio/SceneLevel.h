// The planet of the level being played, read from the active scene's name ("203" is planet 2).
// Sound components of level scenes pick their planet's clips with it.
#pragma once
#include <string>

namespace SceneLevel {
// The level id the name spells in decimal; 0 when it is not a number (menus, start-up).
int LevelIdOf(const std::string& sceneName);
int ActivePlanet();
} // namespace SceneLevel
