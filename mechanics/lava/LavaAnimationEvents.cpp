// LavaAnimationEvents: the animation event hook of a tile's lava.
#include "mechanics/lava/LavaAnimationEvents.h"

void LavaAnimationEvents::Awake()
{
    HandleMessage("LavaTrigger", [this](const MessageArg& arg) {
        const int* value = std::get_if<int>(&arg);
        LavaTrigger(value != nullptr ? *value : 0);
    });
}

void LavaAnimationEvents::LavaTrigger(int active)
{
    if (GameObject* t = triggerObject.Get())
        t->SetActive(active != 0);
}
