// Audio: the output slot and the silent clock.
#include "platform/audio/Audio.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/time/Time.h"

namespace {
std::unique_ptr<Audio::Output>& CurrentOutput()
{
    static std::unique_ptr<Audio::Output> output;
    return output;
}
int clockSystem = 0;
}  // namespace

namespace Audio {

void SetOutput(std::unique_ptr<Output> output)
{
    CurrentOutput().reset();
    CurrentOutput() = std::move(output);
}

bool hasOutput() { return CurrentOutput() != nullptr; }

void Install()
{
    if (Engine::HasSystem(clockSystem))
        return;
    clockSystem = Engine::AddSystem(Engine::Phase::Render, [] {
        // Real time, not game time: sound runs on while the game is paused.
        if (!hasOutput())
            AudioMixer::Main().Advance(Time::unscaledDeltaTime, silentSampleRate);
    });
}

}  // namespace Audio
