// GlassesService: what the game reads of the AR glasses and their primary wand. The
// mixed-reality code provides it (or a test does); without one (the desktop) glasses mode is off,
// which every caller handles.
#pragma once
#include "platform/core/Math.h"
#include "platform/physics/Ray.h"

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
