// BackgroundObjectMovement: a decoration sliding sideways along its own right axis (clouds,
// distant ships); once its local x has gone 10 units the way it travels, it jumps back to the
// other side and slides on.
#pragma once
#include "platform/core/Behaviour.h"

class BackgroundObjectMovement : public Behaviour {
public:
    static constexpr float turnAt = 10.0f;

    float startDist = 10.0f;
    float speed = 1.0f;
    int dir = 1;  // +1 or -1

    void Start() override;

private:
    Routine Move();
};
