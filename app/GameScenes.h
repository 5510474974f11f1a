// GameScenes: makes the game's own scenes loadable by name (level ids through the level
// builder). Builds without the game's play folder get a version that registers nothing, so the
// app still opens and shows the demo planet.
#pragma once

#include <string>
#include <vector>

namespace GameScenes {
// `commandLine` carries the cloud settings (--title-id, --backend-url, --cloud-settings).
void Register(const std::vector<std::string>& commandLine);
// The same scenes and level interface without the cloud (replays for pictures).
void RegisterOffline();
// Whether the menu shows the developer page (--developer).
void ShowDeveloperPage(bool on);
// The scene a run starts at when no level is asked for; empty when the game is not built in.
std::string FirstScene();
}  // namespace GameScenes
