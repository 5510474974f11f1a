// FeddbackControl: the mark a tap leaves on a tile — a green ring where the astronaut will walk, a
// red one where it cannot. On the "Feedback" object each character makes for itself.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class FeddbackControl : public Behaviour {
public:
    Ref<GameObject> positive;  // child shown on a reachable tile
    Ref<GameObject> negative;  // child shown on an unreachable one
    float showSeconds = 0.6f;

    void ShowFeedBackPositive(GameObject& tile);
    void ShowFeedBackNegative(GameObject& tile);

    int positiveCount = 0, negativeCount = 0;  // how often each was shown (tests)

private:
    void ShowOn(GameObject& tile, const Ref<GameObject>& mark, const Ref<GameObject>& other);
    RoutineId hideInvoke = 0;
};
