// FlyTrapEffect: a carnivorous plant beside a tile. When the astronaut comes within its reach the
// plant rises; if the astronaut is still there `timeToBite` seconds later it snaps, and the
// astronaut ducks. Leaving in time cancels the bite and the plant hides again.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class Animator;

class FlyTrapEffect : public Behaviour {
public:
    Ref<Animator> anim;
    float timeToBite = 1.5f;
    RoutineId killRoutine = 0;
    int bites = 0;  // snaps so far (the replay's check that a solution keeps clear of them)

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The rise is authored as this many seconds at speed 1.
    static constexpr float riseSeconds = 1.667f;

private:
    Routine Countdown(float seconds, Ref<GameObject> astronaut);
};
