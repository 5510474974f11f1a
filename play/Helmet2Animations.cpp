// Helmet2Animations: random blinks and idles.
#include "play/Helmet2Animations.h"

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/time/Time.h"

// Runs two independent timers, one for blinks and one for idle moves, each firing an animator
// trigger when its random wait has passed and then drawing a new wait.
void Helmet2Animations::Start()
{
    blink = Random::Range(blinkRate.x, blinkRate.y);
    idle = Random::Range(idleRate.x, idleRate.y);
}

void Helmet2Animations::Update()
{
    Animator* a = animator.Get();
    timeBlink += Time::deltaTime;
    if (blink < timeBlink) {
        if (a != nullptr)
            a->SetTrigger(Random::Range(0, 10) == 0 ? "Blink2" : "Blink");
        // Reset even without an animator, so the next wait still starts from zero.
        timeBlink = 0.0f;
        blink = Random::Range(blinkRate.x, blinkRate.y);
    }
    timeIdle += Time::deltaTime;
    if (idle < timeIdle) {
        if (a != nullptr)
            a->SetTrigger(Random::Range(0, 2) == 0 ? "Idle3" : "Idle2");
        timeIdle = 0.0f;
        idle = Random::Range(idleRate.x, idleRate.y);
    }
}
