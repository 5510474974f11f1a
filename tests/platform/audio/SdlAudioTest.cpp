// The SDL output: no device means one warning and silence; the dummy driver gives a device
// whose thread really pulls from the mixer.
#include "platform/audio/sdl/SdlAudio.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

TEST(SdlAudio, WithoutADeviceItWarnsOnceAndRunsSilently)
{
    LogCapture log;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(SdlAudio::Start());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_FALSE(SdlAudio::Start());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_FALSE(Audio::hasOutput());
    EXPECT_EQ(log.Count("audio: no output device, running silently"), 1);
}

TEST(SdlAudio, DummyDevicePullsFromTheMixer)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(SdlAudio::Start());
    EXPECT_TRUE(Audio::hasOutput());
    AudioMixer& mixer = AudioMixer::Main();
    const uint32_t source = mixer.CreateSource();
    const uint32_t voice =
        mixer.PlayVoice(source, AudioClip::FromSamples("hum", std::vector<float>(48000 * 5, 0.1f), 1, 48000), 1.0f, false, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The device thread moved the voice on, in about real time.
    EXPECT_GT(mixer.VoiceTime(voice), 0.1f);
    EXPECT_LT(mixer.VoiceTime(voice), 2.0f);
    SdlAudio::Stop();
    EXPECT_FALSE(Audio::hasOutput());
    mixer.DestroySource(source);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
