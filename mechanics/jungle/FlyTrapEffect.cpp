// FlyTrapEffect: the rise timed to the bite, the countdown and the duck.
#include "mechanics/jungle/FlyTrapEffect.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "play/DeviceMoments.h"

namespace {
// Prefers the rigidbody's object, since the touching collider may sit on another object than the
// one whose children hold the animator.
GameObject& AstronautOf(Collider& other)
{
    if (other.attachedRigidbody() != nullptr)
        return other.attachedRigidbody()->gameObject();
    return other.gameObject();
}
}  // namespace

void FlyTrapEffect::OnTriggerEnter(Collider& other)
{
    if (!other.gameObject().CompareTag("Player"))
        return;
    // For the default 1.5 seconds the speed is 1 / (1.5 / 1.667), about 1.11, which squeezes the
    // 1.667 second rise into 1.5.
    if (Animator* a = anim.Get()) {
        // The rise then lasts exactly as long as the countdown.
        a->SetFloat("speed", 1.0f / (timeToBite / riseSeconds));
        a->SetTrigger("Show");
    }
    killRoutine = StartRoutine(Countdown(timeToBite, Ref<GameObject>(&AstronautOf(other))));
}

void FlyTrapEffect::OnTriggerExit(Collider& other)
{
    if (!other.gameObject().CompareTag("Player"))
        return;
    // Stopping the stored routine is what cancels the bite; hiding the plant alone would let the
    // countdown finish.
    StopRoutine(killRoutine);
    if (Animator* a = anim.Get())
        a->SetTrigger("Hide");
}

Routine FlyTrapEffect::Countdown(float seconds, Ref<GameObject> astronaut)
{
    float remaining = seconds;
    while (remaining > 0.0f) {
        remaining -= Time::deltaTime;
        co_await Wait::NextFrame();
    }
    // The bite is counted and noted before the astronaut is looked up, so it registers even if the
    // astronaut is gone by then.
    bites += 1;
    DeviceMoments::Note();
    if (GameObject* a = astronaut.Get())
        if (Animator* astronautAnim = a->GetComponentInChildren<Animator>())
            astronautAnim->SetTrigger("Duck");
}
