// The frame-rate display; see the header.
#include "scenery/fps.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderStats.h"
#include "platform/time/Time.h"

#include <cstdio>

std::string fps::Number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::string fps::FrameCost(float cpuSeconds, int drawCalls)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "CPU: %.2f ms, %d draw calls", static_cast<double>(cpuSeconds) * 1000.0, drawCalls);
    return buffer;
}

namespace {
void Show(const Ref<Text>& label, bool on)
{
    if (Text* t = label.Get())
        if (t->gameObject().activeSelf() != on)
            t->gameObject().SetActive(on);
}
}  // namespace

void fps::Update()
{
    const bool on = !shown || shown();
    Show(text, on);
    Show(text2, on);
    Show(frameCost, on);
    // Real frame time: the display is about the device, not the game's clock.
    const float frameTime = Time::unscaledDeltaTime;
    time2 += frameTime;
    if (time2 < interval)
        return;
    time2 = 0.0f;
    Sample(frameTime);
}

void fps::Sample(float frameTime)
{
    if (frameTime <= 0.0f)
        return;
    deltaTime += (frameTime - deltaTime) * smoothing;
    if (Text* t = text2.Get())
        t->text = "FPS2: " + Number(1.0f / frameTime);
    if (Text* t = text.Get())
        t->text = "FPS: " + Number(1.0f / deltaTime);
    // The frame before this one: the one running now is not over yet.
    if (Text* t = frameCost.Get())
        t->text = FrameCost(Engine::LastFrameSeconds(), RenderStats::last.drawCalls);
}
