// InterfaceWiring: connects the menus' and panels' hooks (interface sounds, volume changes,
// leaderboard refreshes, planet backgrounds) to the sound, scenery and cloud classes, which the
// interface code does not know.
#pragma once

namespace InterfaceWiring {
// Idempotent; call again after an Engine::Reset (tests).
void Install();
} // namespace InterfaceWiring
