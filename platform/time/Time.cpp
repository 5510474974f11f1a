// Time: advancing the clocks.
#include "platform/time/Time.h"

#include <algorithm>

// Advances the shared clocks by one frame: real time takes the full length, unscaled time a capped
// one, and game time the capped one times timeScale.
void Time::BeginFrame(float realSeconds)
{
    realSeconds = std::max(realSeconds, 0.0f);
    realtimeSinceStartup += realSeconds;
    unscaledDeltaTime = std::min(realSeconds, maximumDeltaTime);
    unscaledTime += unscaledDeltaTime;
    // A 2 second stall at timeScale 0.5, with the default cap, adds 2 to real time, 1/3 to
    // unscaled time and 1/6 to game time.
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
    ++frameCount;
}

void Time::Reset()
{
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    fixedDeltaTime = 0.02f;
    timeScale = 1.0f;
    time = 0.0f;
    fixedTime = 0.0f;
    unscaledTime = 0.0f;
    realtimeSinceStartup = 0.0f;
    frameCount = 0;
    inFixedTimeStep = false;
    targetFrameRate = -1;
}
