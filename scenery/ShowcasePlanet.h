// ShowcasePlanet: a hand-laid 3x3x3 planet with roads, a road block, stars, the astronaut and the
// rocket, built with the render module's model builders: what the title screen turns slowly and
// the demo scene shows. Not a level: nothing on it can be played.
#pragma once
#include "platform/core/Behaviour.h"

class Camera;
class Transform;

class ShowcasePlanet : public Behaviour {
public:
    // Degrees a second about the world's up axis; 0 stands still.
    float degreesPerSecond = 0.0f;

    // The planet in the colours of `planet` (1..5), its root named "Planet", centred on the
    // parent's origin, one unit a cubelet.
    static ShowcasePlanet& Create(int planet, Transform* parent = nullptr);
    // The sun the planet is lit by and the main camera (at the origin, in the planet's sky)
    // that the caller places.
    static Camera& CreateStage(int planet);
    void Update() override;
};
