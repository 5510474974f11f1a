// GameScenes: the whole game — the start-up, loading and level scenes, and the cloud.
#include "app/GameScenes.h"

#include "audio/LevelSounds.h"
#include "game/CloudWiring.h"
#include "game/GameBoot.h"
#include "mechanics/DeviceBuilders.h"
#include "play/LevelBuilder.h"
#include "ui/MenuScene.h"

// Installs the game's parts in two steps, so that replays, which call the offline half again after
// an engine reset, never touch the cloud.
void GameScenes::Register(const std::vector<std::string>& commandLine)
{
    RegisterOffline();
    CloudWiring::Install(commandLine);
}

void GameScenes::RegisterOffline()
{
    LevelBuilder::Register();
    LevelSounds::Install();
    DeviceBuilders::Install();
    GameBoot::Install();
    MenuScene::Register();
}

void GameScenes::ShowDeveloperPage(bool on) { MenuScene::showDeveloperPage = on; }

// The caller checks that this scene is registered before loading it.
std::string GameScenes::FirstScene() { return "Start"; }
