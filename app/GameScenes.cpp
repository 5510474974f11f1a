// GameScenes: the level builder answers for level ids ("101" ... "520").
#include "app/GameScenes.h"

#include "play/LevelBuilder.h"

void GameScenes::Register() { LevelBuilder::Register(); }
