// LevelSounds: the sounds a level makes of its own — the twist's whoosh in the planet's colour,
// the astronaut's footsteps, each star's chime, the ship's swell when the astronaut boards it,
// and a click when a tutorial step is done. Placed into every level scene when it loads, each on
// the object that makes it, with the "sfx" switch's volume of that moment.
#pragma once
#include "platform/core/Event.h"

class Scene;

namespace LevelSounds {
// Names of the objects it adds to the level scene.
inline constexpr const char* twistSoundName = "TwistSound";
inline constexpr const char* tutorialSoundName = "TutorialSound";

// Adds the sound components to the level scene just built (`scene`, the active one).
void Place(Scene& scene);
// From now on every level scene gets Place when it loads. Idempotent.
void Install();
void Uninstall();
}  // namespace LevelSounds
