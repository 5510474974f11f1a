// ShipControl: the parts of one ship model that show its state — the small flame once it is
// ready, full flames and smoke at the launch — and its see-through look.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class ShipControl : public Behaviour {
public:
    Ref<GameObject> flames;
    Ref<GameObject> Smoke;
    Ref<GameObject> tinyReadyFlame;

    void Awake() override;
    void MakeShipReady();
    void ActivateFlames();
    void ActivateSmoke();
    void XrayDisable(int value);
};
