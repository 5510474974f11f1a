// StarCollect: a star's trigger volume (tagged "StarCollider", or "StarColliderHigh" for one
// floating high); counts itself once when a character touches it.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class Animator;
class ParticleSystem;

class StarCollect : public Behaviour {
public:
    Ref<Animator> starAnimator;
    Ref<ParticleSystem> particles;
    Ref<GameObject> particlesPositive;

    bool collected() const { return isCollected; }
    void OnTriggerEnter(Collider& other) override;

private:
    bool isCollected = false;
};
