// HeadlessHost: the fixed-clock loop.
#include "platform/host/headless/HeadlessHost.h"

#include "platform/core/Engine.h"
#include "platform/services/Device.h"

// Applies the queued input, then advances the engine by the same configured time on each step, so
// the game's time does not depend on how fast the machine runs.
HeadlessHost::HeadlessHost(const HeadlessOptions& options) : opts(options)
{
    Screen::SetSize(opts.width, opts.height);
    Input::touchSupported = true;
}

void HeadlessHost::Step()
{
    queue.ApplyFrame();
    Engine::Tick(opts.frameSeconds);
    frameCount++;
}

void HeadlessHost::Run(int frames)
{
    for (int i = 0; i < frames && !Device::QuitRequested(); ++i)
        Step();
}
