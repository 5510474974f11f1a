// LaserMovement: a bank of laser beams (its children) that blink on and off at random intervals,
// each beam coming back at a random whole height between minHeight and maxHeight - 1.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

class LaserMovement : public Behaviour {
public:
    std::vector<Ref<GameObject>> lasers;
    int maxHeight = 8;
    int minHeight = -8;
    float laserBlinkOn = 1.0f;
    float laserBlinkOff = 0.1f;
    // The height unit of the beams' local y (the bank is authored in steps of this).
    float heightStep = 1.0f;

    void Start() override;

private:
    Routine Blink(size_t i);
};
