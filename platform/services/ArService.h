// ArService: the phone's AR session as the game sees it: availability, switching the session on
// and off, the AR camera rig and ray casts against detected surfaces. The mixed-reality code
// provides it (or a test does); without one (the desktop) there is no AR holder.
#pragma once
#include "platform/core/Math.h"

#include <functional>
#include <vector>

class Camera;

struct ArPose {
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
};

// The phone AR holder.
class ArService {
public:
    virtual ~ArService() = default;
    virtual void ArSupported(std::function<void()> supported, std::function<void()> notSupported) = 0;
    virtual void ActivateAr() = 0;
    virtual void DeactivateAr() = 0;
    virtual Camera* getArCamera() = 0;
    // Hits of a ray from a screen point against detected surfaces, nearest first.
    virtual std::vector<ArPose> Raycast(const Vector2& screenPoint) = 0;
};
