// Audio: where the main mixer's sound goes. A host installs an output (the SDL device, see
// platform/audio/sdl/SdlAudio.h) that pulls blocks on its own thread. Without one (tests, CI
// machines without a sound card) a frame system moves the mixer on by each frame's real time,
// so sounds start, play and end exactly as they would, silently.
#pragma once
#include <memory>

class AudioMixer;

namespace Audio {

class Output {
public:
    virtual ~Output() = default;
    virtual int sampleRate() const = 0;
};

// Replaces the output (null: silent). The previous output is closed first.
void SetOutput(std::unique_ptr<Output> output);
bool hasOutput();
// The rate the silent clock counts in.
inline constexpr int silentSampleRate = 48000;

// Adds the silent clock to the frame loop; idempotent (sources call it when they wake).
void Install();

}  // namespace Audio
