// Helmet2Animations: the blinking and small idle moves of one suit's helmet, at random intervals.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class Animator;

class Helmet2Animations : public Behaviour {
public:
    Ref<Animator> animator;
    Vector2 blinkRate{2.0f, 5.0f};
    Vector2 idleRate{6.0f, 12.0f};
    float blink = 0.0f, idle = 0.0f;
    float timeBlink = 0.0f, timeIdle = 0.0f;

    void Start() override;
    void Update() override;
};
