// LaserMovement: one blink routine per beam, drawing from the game's seedable random numbers.
#include "mechanics/steam/LaserMovement.h"

#include "platform/core/Random.h"

// Collects the children as beams and starts one endless routine for each, so they blink
// independently. A routine ends by itself once its beam no longer exists.
void LaserMovement::Start()
{
    lasers.clear();
    for (int k = 0; k < transform().childCount(); ++k)
        lasers.emplace_back(&transform().GetChild(k)->gameObject());
    for (size_t i = 0; i < lasers.size(); ++i)
        StartRoutine(Blink(i));
}

Routine LaserMovement::Blink(size_t i)
{
    for (;;) {
        GameObject* beam = lasers[i].Get();
        if (beam == nullptr)
            co_return;
        if (beam->activeSelf()) {
            beam->SetActive(false);
            // The beam moves while hidden, so the jump is not seen. The integer range excludes
            // maxHeight: -8 and 8 give -8 to 7, times heightStep.
            Vector3 p = beam->transform().localPosition;
            p.y = static_cast<float>(Random::Range(minHeight, maxHeight)) * heightStep;
            beam->transform().localPosition = p;
            co_await Wait::Seconds(Random::Range(laserBlinkOff / 2.0f, laserBlinkOff));
        } else {
            beam->SetActive(true);
            co_await Wait::Seconds(Random::Range(laserBlinkOn / 2.0f, laserBlinkOn));
        }
    }
}
