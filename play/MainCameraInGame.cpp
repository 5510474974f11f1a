// MainCameraInGame: camera position per level or planet.
#include "play/MainCameraInGame.h"

#include "platform/core/GameObject.h"
#include "play/GameController.h"

Vector3 MainCameraInGame::ChoosePosition(int levelId, const Vector3& placed) const
{
    if (manualOverWrite != Vec3::zero)
        return manualOverWrite;
    const int planet = levelId / 100;
    for (const PlanetCameraPos& entry : cameraPosByPlanetId) {
        if (entry.planetId != planet)
            continue;
        return entry.pos != Vec3::zero ? entry.pos : placed;
    }
    return placed;
}

void MainCameraInGame::Awake()
{
    transform().SetPosition(ChoosePosition(GameController::CurrentLevelId(), transform().position()));
}
