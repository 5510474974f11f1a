// GameScenes without the play folder: no level scenes; the app falls back to the demo planet.
#include "app/GameScenes.h"

void GameScenes::Register(const std::vector<std::string>&) {}
void GameScenes::RegisterOffline() {}
void GameScenes::ShowDeveloperPage(bool) {}
std::string GameScenes::FirstScene() { return ""; }
