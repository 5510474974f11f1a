// deactivateObject: lets an animation switch its own object off at its end, through the
// animation event "dactivate".
#pragma once
#include "platform/core/Behaviour.h"

class deactivateObject : public Behaviour {
public:
    void Awake() override;
    void dactivate();
};
