// PortalEffect: gate A of a one-way gate pair. The astronaut who steps into gate A and stops
// walking is moved to gate B; then both gates shrink away and are gone.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class ParticleSystem;

class PortalEffect : public Behaviour {
public:
    Ref<GameObject> portalB;  // the object tagged "PortalBGate", found at creation
    Ref<ParticleSystem> portalTeleportA, portalTeleportB;
    Ref<GameObject> gateB;  // shrinks together with gate A

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine Beam(Ref<Transform> astronaut);
    Routine Close();
};
