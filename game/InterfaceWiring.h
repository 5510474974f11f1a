// InterfaceWiring: connects the menus' and panels' hooks (interface sounds, volume changes,
// leaderboard refreshes) to the sound and cloud classes, which the
// interface code does not know; installs the store's online side; and keeps the developer's
// frame-rate display over every scene, shown while the debug menu's switch is on.
#pragma once

namespace InterfaceWiring {
// The run-wide object of the experience bar's counting sound.
inline constexpr const char* countingSoundName = "ExperienceBarSound";
// The run-wide canvas of the frame-rate display, made when the first scene has loaded.
inline constexpr const char* fpsDisplayName = "FpsDisplay";

// Idempotent; call again after an Engine::Reset (tests).
void Install();
}  // namespace InterfaceWiring
