// EndCollider: the trigger volume in the ship's seat that reports the astronaut's arrival to the
// level controller, which wins the level once every main astronaut is in.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class GameController;

class EndCollider : public Behaviour {
public:
    Ref<GameController> gameController;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
};
