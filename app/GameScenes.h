// GameScenes: makes the game's own scenes loadable by name (level ids through the level
// builder). Builds without the game's play folder get a version that registers nothing, so the
// app still opens and shows the demo planet.
#pragma once

namespace GameScenes {
void Register();
} // namespace GameScenes
