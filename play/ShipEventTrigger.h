// ShipEventTrigger: on the ship, where the launch animation's events land; passes them to the
// ship model's ShipControl.
#pragma once
#include "platform/core/Behaviour.h"

class ShipEventTrigger : public Behaviour {
public:
    void Awake() override;
    void ActivateFlames();
    void ActivateSmoke();
};
