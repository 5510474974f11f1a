// Small motions the models carry on their own: spinning, bobbing, facing the camera, pulsing
// and flickering. Pure decoration on game time; the animator poses everything else.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

// Turns about the local +y at `degreesPerSecond`.
class Spin : public Behaviour {
public:
    float degreesPerSecond = 90.0f;
    Vector3 axis{0, 1, 0};
    void Update() override;
};

// Moves up and down about its start position by `height`, once per `period` seconds.
class Bob : public Behaviour {
public:
    float height = 0.04f;
    float period = 1.6f;
    float phase = 0.0f;
    void Start() override;
    void Update() override;

private:
    Vector3 rest{0.0f};
    float clock = 0.0f;
};

// Keeps the object parallel to the main camera's view plane (glows, sparkles).
class Billboard : public Behaviour {
public:
    void LateUpdate() override;
};

// Scales between `minScale` and `maxScale` of its start scale, once per `period` seconds.
class Pulse : public Behaviour {
public:
    float minScale = 0.9f;
    float maxScale = 1.1f;
    float period = 1.0f;
    void Start() override;
    void Update() override;

private:
    Vector3 rest{1.0f};
    float clock = 0.0f;
};

// Jitters its scale quickly, like a small flame.
class Flicker : public Behaviour {
public:
    float amount = 0.15f;
    void Start() override;
    void Update() override;

private:
    Vector3 rest{1.0f};
    float clock = 0.0f;
};
