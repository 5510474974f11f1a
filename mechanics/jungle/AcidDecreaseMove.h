// AcidDecreaseMove: an acid tile. Every step onto it costs the player one twist, and the acid
// splashes.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class GameController;
class ParticleSystem;

class AcidDecreaseMove : public Behaviour {
public:
    Ref<GameController> gameController;
    Ref<ParticleSystem> particle;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
};
