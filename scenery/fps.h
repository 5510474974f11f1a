// fps: the developer's frame-rate display: ten times a second, the frame rate of the last frame
// ("FPS2: ") and of the smoothed frame time ("FPS: "), and what the last frame cost: the main
// thread's time for it and the draw calls it made ("CPU: 2.41 ms, 31 draw calls").
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

class fps : public Behaviour {
public:
    static constexpr float interval = 0.1f;
    static constexpr float smoothing = 0.1f;

    Ref<Text> text;
    Ref<Text> text2;
    Ref<Text> frameCost;
    // The smoothed frame time.
    float deltaTime = 0.0f;
    // Seconds since the display was last written.
    float time2 = 0.0f;
    // When set, the texts show only while it answers true (a developer switch); unset, always.
    std::function<bool()> shown;

    void Update() override;

    // One display step with a frame of `frameTime` seconds.
    void Sample(float frameTime);
    // A rate as the display writes it (up to seven significant digits).
    static std::string Number(float value);
    // The frame-cost line for a frame of `cpuSeconds` with `drawCalls` draw calls.
    static std::string FrameCost(float cpuSeconds, int drawCalls);
};
