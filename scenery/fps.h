// fps: the developer's frame-rate display: ten times a second, the frame rate of the last frame
// ("FPS2: ") and of the smoothed frame time ("FPS: ").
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
};
