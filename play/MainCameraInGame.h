// MainCameraInGame: places the level camera, at the level's own position when it has one, else at
// the position configured for its planet, then moves it along its line of sight to fit the
// window's shape: the planet fits a narrow window's width and a landscape window's height.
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
    // How much farther back a landscape window (16:9 and wider) keeps the camera, for the bar.
    static constexpr float landscapeHeadroom = 0.3f;

    Vector3 manualOverWrite{0.0f};
    std::vector<PlanetCameraPos> cameraPosByPlanetId;

    void Awake() override;
    // Follows the window when its shape changes.
    void LateUpdate() override;
    // Where the camera goes for `levelId`; `placed` when neither setting applies.
    Vector3 ChoosePosition(int levelId, const Vector3& placed) const;
    // The share of the chosen distance from the planet's centre the camera keeps at `aspect`:
    // 1 at the design shape; other portrait screens fit the planet to their width (narrower ones
    // move back, so nothing is cut off at the sides), landscape ones to their height, a little
    // smaller than the design shape shows it across its width, clear of the top bar.
    static float FitScale(float aspect);

private:
    void Fit();

    Vector3 chosen{0.0f};
    float fittedAspect = 0.0f;
};
