// LavaAnimationEvents: receives the lava clips' "LavaTrigger" events and switches the tile's lava
// trigger object with them, so the lava shows exactly while the clip has it up.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class LavaAnimationEvents : public Behaviour {
public:
    Ref<GameObject> triggerObject;

    void Awake() override;
    // Shows the trigger object when `active` is non-zero, hides it otherwise.
    void LavaTrigger(int active);
};
