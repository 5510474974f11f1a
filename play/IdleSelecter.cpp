// IdleSelecter: the idle animation choice.
#include "play/IdleSelecter.h"

#include "platform/core/Random.h"

// Gathers the numbers of the idles whose time has been exceeded and draws one at random.
int IdleSelecter::getIdleAnimation(float idleTime)
{
    tmpPossibleIdles.clear();
    // With the default times, 15 seconds allows idles 1 and 2.
    for (size_t i = 0; i < idleAnimationTimes.size(); ++i)
        if (idleTime > idleAnimationTimes[i])
            tmpPossibleIdles.push_back(static_cast<int>(i) + 1);
    if (tmpPossibleIdles.empty())
        return 0;
    return tmpPossibleIdles[static_cast<size_t>(Random::Range(0, static_cast<int>(tmpPossibleIdles.size())))];
}
