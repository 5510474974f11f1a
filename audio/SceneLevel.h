// The planet of the level being played, read from the active scene's name ("203" is planet 2).
// Sound components of level scenes pick their planet's clips with it.
#pragma once
namespace SceneLevel {
int ActivePlanet();
}  // namespace SceneLevel
