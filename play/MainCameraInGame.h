// MainCameraInGame: places the level camera, at the level's own position when it has one, else at
// the position configured for its planet, then brings it nearer on screens wider than a phone in
// portrait, so that the planet fills the shorter side of a landscape window as it fills a phone.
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
    // The screen shape (width / height) the camera positions are authored for: a phone in
    // portrait, where the planet fits the width.
    static constexpr float designAspect = 9.0f / 16.0f;

    Vector3 manualOverWrite{0.0f};
    std::vector<PlanetCameraPos> cameraPosByPlanetId;

    void Awake() override;
    // Follows the window when its shape changes.
    void LateUpdate() override;
    // Where the camera goes for `levelId`; `placed` when neither setting applies.
    Vector3 ChoosePosition(int levelId, const Vector3& placed) const;
    // The share of the chosen distance from the planet's centre the camera keeps at `aspect`:
    // 1 up to the design shape; wider portrait screens fit the planet to their width, landscape
    // ones to their height, as large as the design shape shows it across its width.
    static float FitScale(float aspect);

private:
    void Fit();

    Vector3 chosen{0.0f};
    float fittedAspect = 0.0f;
};
