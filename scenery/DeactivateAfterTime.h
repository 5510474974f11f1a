// DeactivateAfterTime: an object that switches itself off `time` seconds after each time it is
// switched on (a hint bubble, a short effect).
#pragma once
#include "platform/core/Behaviour.h"

class DeactivateAfterTime : public Behaviour {
public:
    float time = 1.0f;

    void OnEnable() override;
};
