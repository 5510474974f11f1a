// AcidAnimChange: the acid bubbles harder while the astronaut stands in it.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class Animator;

class AcidAnimChange : public Behaviour {
public:
    Ref<Animator> anim;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};
