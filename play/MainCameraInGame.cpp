// MainCameraInGame: camera position per level or planet, fitted to the window's shape.
#include "play/MainCameraInGame.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "play/GameController.h"
#include "progression/LevelId.h"

#include <algorithm>

Vector3 MainCameraInGame::ChoosePosition(int levelId, const Vector3& placed) const
{
    if (manualOverWrite != Vec3::zero)
        return manualOverWrite;
    const int planet = LevelId::Planet(levelId);
    for (const PlanetCameraPos& entry : cameraPosByPlanetId) {
        if (entry.planetId != planet)
            continue;
        return entry.pos != Vec3::zero ? entry.pos : placed;
    }
    return placed;
}

float MainCameraInGame::FitScale(float aspect)
{
    if (!(aspect > 0.0f))
        return 1.0f;
    // The field of view is vertical: the planet's share of the width follows the screen's shape,
    // narrower than a phone (farther back) or wider (nearer), until landscape, where the height
    // (unchanged by the width) is the shorter side.
    const float fitShorterSide = designAspect / std::min(aspect, 1.0f);
    // A wide window's top bar takes a larger share of its height: the planet stays a little
    // smaller there, so a ship standing on the top face clears the bar.
    const float headroom = 1.0f + landscapeHeadroom * std::clamp((aspect - 1.0f) / (16.0f / 9.0f - 1.0f), 0.0f, 1.0f);
    return fitShorterSide * headroom;
}

void MainCameraInGame::Awake()
{
    chosen = ChoosePosition(GameController::CurrentLevelId(), transform().position());
    Fit();
}

void MainCameraInGame::LateUpdate()
{
    const Camera* cam = GetComponent<Camera>();
    if (cam != nullptr && cam->aspect() != fittedAspect)
        Fit();
}

void MainCameraInGame::Fit()
{
    // The planet sits at the world's origin and the camera looks at it: moving along that line
    // changes only how large the planet is drawn.
    const Camera* cam = GetComponent<Camera>();
    fittedAspect = cam != nullptr ? cam->aspect() : designAspect;
    transform().SetPosition(chosen * FitScale(fittedAspect));
}
