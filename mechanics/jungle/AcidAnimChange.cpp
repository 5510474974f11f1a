// AcidAnimChange: the "player" switch of the acid's animator.
#include "mechanics/jungle/AcidAnimChange.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

// The flag is a bool, not a trigger, so it holds until OnTriggerExit clears it. Without an
// animator the switch is skipped and only the log line is written.
void AcidAnimChange::OnTriggerEnter(Collider& other)
{
    if (!other.gameObject().CompareTag("Player"))
        return;
    if (Animator* a = anim.Get())
        a->SetBool("player", true);
    Log::Info("enter");
}

void AcidAnimChange::OnTriggerExit(Collider& other)
{
    if (!other.gameObject().CompareTag("Player"))
        return;
    if (Animator* a = anim.Get())
        a->SetBool("player", false);
    Log::Info("exit");
}
