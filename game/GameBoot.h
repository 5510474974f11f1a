// GameBoot: turns the engine into the game. It reads the catalogue, registers the start-up and
// loading scenes, makes level scenes loadable from the level bundles (and from the content
// folder while a level is in no bundle), and connects start-up to the music and backgrounds.
// The program then loads "Start".
#pragma once
#include "progression/CatalogueLoader.h"

namespace GameBoot {
// Idempotent per run; call again after an Engine::Reset (tests).
void Install();
// The catalogue read by Install; null when it could not be read (logged).
const ProgressionContent* Content();
}  // namespace GameBoot
