// HeadlessHost: runs the game's frame loop with no window and no GL, on a fixed clock, for
// tests and tools. Scripted input goes through the same InputQueue as the window's events.
#pragma once
#include "platform/host/InputQueue.h"

struct HeadlessOptions {
    int width = 540;
    int height = 960;
    float frameSeconds = 1.0f / 60.0f;
};

class HeadlessHost {
public:
    explicit HeadlessHost(const HeadlessOptions& options = {});

    InputQueue& input() { return queue; }
    // One frame: the queued input for this frame, then Engine::Tick of the fixed frame time.
    void Step();
    // `frames` frames, stopping early once the game asked to quit.
    void Run(int frames);
    // Frames until `done` returns true or `maxFrames` ran; true when `done` was met.
    template <typename F>
    bool RunUntil(F&& done, int maxFrames)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }
    int frames() const { return frameCount; }
    const HeadlessOptions& options() const { return opts; }

private:
    HeadlessOptions opts;
    InputQueue queue;
    int frameCount = 0;
};
