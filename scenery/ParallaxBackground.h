// ParallaxBackground: a background layer that drifts a little with the phone's turning (the
// gyroscope's rotation rate), easing back when the phone is still. On a desktop the gyroscope
// reads zero and the layer stays where it was placed. It moves in its parent's space, so a
// layer inside a screen canvas shifts by `intense` canvas units per radian a second.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class ParallaxBackground : public Behaviour {
public:
    Vector3 startPos{0.0f};
    Vector3 tempPos{0.0f};
    float tempGyroX = 0.0f;
    float tempGyroY = 0.0f;
    float moveSpeed = 2.0f;
    float intense = 1.0f;

    void Awake() override;
    void FixedUpdate() override;
};
