// LavaFlood: on, the lava kills whoever stands on the tile; off, it recedes.
#include "mechanics/lava/LavaFlood.h"

#include "platform/anim/Animator.h"
#include "play/Player.h"

// Switches the pool's animation and its trigger object together and, when turning on, starts the
// death of a Player found beneath its parent.
void LavaFlood::Start()
{
    if (anim.Get() == nullptr)
        anim = GetComponentInChildren<Animator>(true);
}

void LavaFlood::Trigger(bool state)
{
    // Trigger may be called before Start has run, so the lookup is repeated here.
    if (anim.Get() == nullptr)
        anim = GetComponentInChildren<Animator>(true);
    if (state) {
        if (Animator* a = anim.Get())
            a->SetTrigger("TurnOn");
        Transform* tile = transform().parent();
        if (Player* player = tile != nullptr ? tile->gameObject().GetComponentInChildren<Player>(true) : nullptr)
            player->TriggerDeath(deathTypes::Lava, nullptr);
    } else if (Animator* a = anim.Get()) {
        a->SetTrigger("TurnOff");
    }
    // Works even when no animator was found.
    if (GameObject* t = triggerObject.Get())
        t->SetActive(state);
}
