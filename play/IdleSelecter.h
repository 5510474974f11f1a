// IdleSelecter: picks which idle animation a standing character plays; the longer it has stood,
// the more idle animations are allowed.
#pragma once
#include "platform/core/Behaviour.h"

#include <vector>

class IdleSelecter : public Behaviour {
public:
    std::vector<float> idleAnimationTimes{0.0f, 12.0f, 25.0f};  // seconds
    std::vector<int> tmpPossibleIdles;

    // 1-based number of an allowed idle animation; 0 when none is allowed yet.
    int getIdleAnimation(float idleTime);
};
