// DemoPlanetControl: lets a person look around the demo planet: a left-button drag turns the
// planet about the camera's axes, a two-finger turn spins it, Escape quits; the camera keeps the
// planet framed whatever the window's shape.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class DemoPlanetControl : public Behaviour {
public:
    // The planet's root, turned by drags.
    Transform* planet = nullptr;
    // The planet's bounding radius; the camera backs off until it fits.
    float radius = 3.2f;  // the cube and the rocket on top
    Vector3 viewDirection{-0.42f, -0.52f, 0.74f};
    float degreesPerPixel = 0.35f;

    void Update() override;

private:
    Vector2 lastMouse{0.0f};
    float lastTurnAngle = 0.0f;
    bool turning = false;
};
