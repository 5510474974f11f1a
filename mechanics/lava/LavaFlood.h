// LavaFlood: the lava of one tile. A volcano's eruption turns it on ("TurnOn"), killing an
// astronaut who stands on the tile ("Lava" death); the lava recedes with "TurnOff". It sits
// below the tile's walkable part, so an astronaut standing on the tile is found under its parent.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class Animator;

class LavaFlood : public Behaviour {
public:
    Ref<GameObject> triggerObject;  // switched with the lava
    Ref<Animator> anim;             // the first animator on or below the flood, found on first frame

    void Start() override;
    void Trigger(bool state);
};
