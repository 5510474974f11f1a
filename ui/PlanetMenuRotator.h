// PlanetMenuRotator: a set of planet models (its children, child index = planet − 1) of which one
// stands in view; a switch of planet slides the new one in and the previous one out, fast at
// first and settling at the end.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/time/Routine.h"

class PlanetMenuRotator : public Behaviour {
public:
    float activeYPos = 0.0f;
    float offScreenYPos = 18.0f;
    float planetSwitchSpeed = 1.5f;  // progress per second

    // Shows the level's planet at activeYPos; the earlier planets wait below, out of view.
    void SetStartPlanet(int levelId);
    // Slides planet `planetId` in and `prePlanetId` out towards offScreenYPos × direction.
    void RotatePlanet(int direction, int planetId, int prePlanetId);
    bool IsAnimationActive() const { return turning; }

private:
    Routine Rotate(int direction, int planetId, int prePlanetId);
    Transform* PlanetChild(int planet) const;
    bool turning = false;
};
