// The level's view of the AR glasses and their wand, and of the phone's AR session: small
// service interfaces that the mixed-reality code provides. Without one installed (the desktop)
// glasses mode is off and there is no AR holder, which every caller handles.
#pragma once
#include "platform/core/Math.h"
#include "platform/physics/Ray.h"

#include <functional>
#include <memory>
#include <vector>

class Camera;
class GameObject;

// The glasses switcher and the primary wand.
class GlassesService {
public:
    virtual ~GlassesService() = default;
    // Glasses mode: the switcher exists and is on.
    virtual bool IsOn() const = 0;
    virtual float TriggerValue() const = 0;  // primary wand, 0..1
    virtual Vector2 StickTilt() const = 0;
    virtual bool ButtonOneDown() const = 0;  // went down this frame
    virtual bool ButtonTwoDown() const = 0;
    // The wand pointer camera's position and forward axis.
    virtual Ray PointerRay() const = 0;
    // The glasses camera's object, for turning the cube with the stick.
    virtual GameObject* GlassesCamera() const = 0;
};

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

namespace GlassesMode {
// Installed by the mixed-reality code (or a test); null on the desktop.
inline std::shared_ptr<GlassesService> service;
inline bool IsOn() { return service != nullptr && service->IsOn(); }
} // namespace GlassesMode

namespace ArHolder {
// The run-wide AR holder, when there is one.
inline std::shared_ptr<ArService> service;
} // namespace ArHolder
