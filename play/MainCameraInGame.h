// MainCameraInGame: places the level camera, at the level's own position when it has one, else at
// the position configured for its planet.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

#include <vector>

struct PlanetCameraPos {
    int planetId = 0;
    Vector3 pos{0.0f};
};

class MainCameraInGame : public Behaviour {
public:
    Vector3 manualOverWrite{0.0f};
    std::vector<PlanetCameraPos> cameraPosByPlanetId;

    void Awake() override;
    // Where the camera goes for `levelId`; `placed` when neither setting applies.
    Vector3 ChoosePosition(int levelId, const Vector3& placed) const;
};
