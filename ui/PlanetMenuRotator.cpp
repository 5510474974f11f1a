// The planet slide; see the header.
#include "ui/PlanetMenuRotator.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "progression/LevelId.h"

#include <algorithm>

// Keeps one planet model in view and swaps it for another by moving their local y. SetStartPlanet
// poses the children without motion, while RotatePlanet starts the Rotate routine, which moves
// both models frame by frame and then deactivates the old one. Planet numbers start at 1, and one
// without a child gives null, which the callers skip.
Transform* PlanetMenuRotator::PlanetChild(int planet) const
{
    const int index = planet - 1;
    return index >= 0 && index < transform().childCount() ? transform().GetChild(index) : nullptr;
}

void PlanetMenuRotator::SetStartPlanet(int levelId)
{
    const int planet = LevelId::Planet(levelId);
    for (int p = 1; p < planet; ++p)
        if (Transform* t = PlanetChild(p)) {
            t->localPosition.y = -offScreenYPos;
            t->gameObject().SetActive(false);
        }
    if (Transform* t = PlanetChild(planet)) {
        t->localPosition.y = activeYPos;
        t->gameObject().SetActive(true);
    }
}

void PlanetMenuRotator::RotatePlanet(int direction, int planetId, int prePlanetId)
{
    StartRoutine(Rotate(direction, planetId, prePlanetId));
}

Routine PlanetMenuRotator::Rotate(int direction, int planetId, int prePlanetId)
{
    turning = true;
    Transform* next = PlanetChild(planetId);
    Transform* previous = PlanetChild(prePlanetId);
    if (next != nullptr)
        next->gameObject().SetActive(true);
    // The slide starts from wherever the models stand, so a caller that wants the new planet to
    // enter from one side must place it before RotatePlanet.
    const float nextFrom = next != nullptr ? next->localPosition.y : 0.0f;
    const float previousFrom = previous != nullptr ? previous->localPosition.y : 0.0f;
    const float previousTo = offScreenYPos * static_cast<float>(direction);
    float p = 0.0f;
    while (p < 1.0f) {
        co_await Wait::NextFrame();
        // At the default speed with frames of 0.1 s, p goes 0.15, 0.30, then 0.45 is raised to
        // 0.98, and the next frame ends at 1.
        p = std::min(1.0f, p + planetSwitchSpeed * Time::deltaTime);
        // Most of the way at once, then the last stretch: the slide reads as a quick swap.
        if (p > 0.35f && p < 0.98f)
            p = 0.98f;
        auto place = [p](Transform* t, float from, float to) {
            if (t == nullptr)
                return;
            t->localPosition.y = from + (to - from) * p;
        };
        place(next, nextFrom, activeYPos);
        place(previous, previousFrom, previousTo);
    }
    if (previous != nullptr && previous != next)
        previous->gameObject().SetActive(false);
    turning = false;
}
