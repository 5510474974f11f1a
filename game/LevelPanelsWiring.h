// LevelPanelsWiring: gives the level code (which knows its panels only by the names in
// play/Panels.h) the real HUD, end-of-level panels, error modal and planet background.
#pragma once

namespace LevelPanelsWiring {
// Idempotent. Survives engine resets; Panels::Install({}) brings the stand-ins back.
void Install();
} // namespace LevelPanelsWiring
