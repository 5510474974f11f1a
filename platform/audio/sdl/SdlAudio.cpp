// SdlAudio: SDL_OpenAudioDevice with a callback into AudioMixer::Mix.
#include "platform/audio/sdl/SdlAudio.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace {
// Written before the device is unpaused, read only by its thread afterwards.
int deviceRate = 48000;

// SDL's audio thread asks for the next block: 32-bit float stereo, so 8 bytes a frame.
void Pull(void* /*user*/, Uint8* stream, int bytes)
{
    AudioMixer::Main().Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)), deviceRate);
}

class SdlOutput : public Audio::Output {
public:
    SdlOutput(SDL_AudioDeviceID id, int rate) : device(id), frequency(rate) {}
    ~SdlOutput() override
    {
        SDL_PauseAudioDevice(device, 1);
        SDL_CloseAudioDevice(device);
    }
    int sampleRate() const override { return frequency; }

private:
    SDL_AudioDeviceID device;
    int frequency;
};

bool warned = false;

bool Silent(const char* why)
{
    if (!warned) {
        warned = true;
        Log::Warning(std::string("audio: no output device, running silently (") + why + ")");
    }
    Audio::SetOutput(nullptr);
    return false;
}
}  // namespace

namespace SdlAudio {

bool Start()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Silent(SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms: low enough for taps to feel immediate
    want.callback = Pull;
    SDL_AudioSpec have{};
    // Only the rate may differ: the mixer resamples; format and channels must be ours.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0)
        return Silent(SDL_GetError());
    deviceRate = have.freq;
    Audio::SetOutput(std::make_unique<SdlOutput>(id, have.freq));
    SDL_PauseAudioDevice(id, 0);
    Log::Info("audio: output at " + std::to_string(have.freq) + " Hz");
    return true;
}

void Stop() { Audio::SetOutput(nullptr); }

}  // namespace SdlAudio
