// The mixer on its own, without a device: sums, gains, routing, resampling, lifetimes of
// looping and one-shot voices, click-free stops and the limiter.
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Tests AudioMixer without scene objects, each test building its own mixer so that no voice or
// volume carries over. A test creates a source id, starts voices on it with PlayVoice, and reads
// the result through Block, which returns interleaved stereo: frame i has its left sample at 2 * i
// and its right at 2 * i + 1. Constant clips make an output sample equal to the clip's value times
// the gains. Mixing is also what moves voices through their clips, so the order and length of the
// Block calls serve as the clock.
std::shared_ptr<AudioClip> Constant(float value, int frames, int rate = 48000)
{
    return AudioClip::FromSamples("constant", std::vector<float>(size_t(frames), value), 1, rate);
}

std::vector<float> Block(AudioMixer& mixer, int frames, int rate = 48000)
{
    // The buffer starts at 99 so that a sample Mix failed to write, or added to instead of
    // overwriting, would stand out.
    std::vector<float> out(size_t(frames) * 2, 99.0f);
    mixer.Mix(out.data(), frames, rate);
    return out;
}

// The expected level is 0.5 times the five factors, or 0 when the group is muted. For a group and
// a master both at 0.5 that is 0.5 * 0.5 * 0.5 = 0.125.
struct GainCase {
    const char* name;
    float sourceVolume;
    float voiceScale;
    float groupVolume;
    float masterVolume;
    float listener;
    bool groupMuted;
    float expected;  // for a constant 0.5 clip
};

const GainCase gainCases[] = {
    {"unity", 1, 1, 1, 1, 1, false, 0.5f},
    {"source volume", 0.5f, 1, 1, 1, 1, false, 0.25f},
    {"one-shot scale", 1, 0.4f, 1, 1, 1, false, 0.2f},
    {"group volume", 1, 1, 0.5f, 1, 1, false, 0.25f},
    {"master over group", 1, 1, 0.5f, 0.5f, 1, false, 0.125f},
    {"listener", 1, 1, 1, 1, 0.2f, false, 0.1f},
    {"muted group", 1, 1, 1, 1, 1, true, 0.0f},
    {"silent source", 0, 1, 1, 1, 1, false, 0.0f},
};

TEST(AudioMixer, GainIsTheProductOfSourceVoiceGroupChainAndListener)
{
    for (const GainCase& c : gainCases) {
        SCOPED_TRACE(c.name);
        AudioMixer mixer;
        AudioMixerGroup& music = mixer.AddGroup("Music", &mixer.master());
        music.SetVolume(c.groupVolume);
        music.SetMute(c.groupMuted);
        mixer.master().SetVolume(c.masterVolume);
        mixer.SetListenerVolume(c.listener);
        const uint32_t source = mixer.CreateSource();
        mixer.SetSourceParams(source, {c.sourceVolume, 1.0f, false, false, &music});
        ASSERT_NE(mixer.PlayVoice(source, Constant(0.5f, 1000), c.voiceScale, false, false), 0u);
        // The first block already has full gain: a new voice starts at its level and does not ramp
        // up from silence.
        const auto out = Block(mixer, 64);
        EXPECT_NEAR(out[10], c.expected, 1e-5f);
        EXPECT_NEAR(out[11], c.expected, 1e-5f);  // mono reaches both channels
    }
}

// A deferred clip is made once, when something first needs its samples, and plays as if it had
// been made at once.
TEST(AudioMixer, ADeferredClipIsMadeOnceWhenFirstPlayed)
{
    int made = 0;
    auto clip = AudioClip::Deferred(
        "later",
        [&made] {
            ++made;
            // 1001 samples over 2 channels make 500 whole frames with one sample left over.
            return std::vector<float>(1001, 0.25f);
        },
        2, 48000);
    EXPECT_EQ(made, 0) << "nothing made before it is asked for";
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_EQ(clip->samples(), 500) << "a trailing partial frame is dropped";
    EXPECT_FLOAT_EQ(clip->length(), 500.0f / 48000.0f);
    AudioMixer mixer;
    const uint32_t source = mixer.CreateSource();
    ASSERT_NE(mixer.PlayVoice(source, clip, 1.0f, false, false), 0u);
    EXPECT_NEAR(Block(mixer, 16)[4], 0.25f, 1e-6f);
    // The count stays at 1 after samples(), length() and the mix have all used the data, so the
    // result is kept and not made again.
    EXPECT_EQ(made, 1);
}

TEST(AudioMixer, VoicesAddUpAndStereoClipsKeepTheirSides)
{
    AudioMixer mixer;
    const uint32_t a = mixer.CreateSource();
    const uint32_t b = mixer.CreateSource();
    mixer.PlayVoice(a, Constant(0.2f, 1000), 1.0f, false, false);
    mixer.PlayVoice(b, Constant(0.1f, 1000), 1.0f, false, true);
    auto out = Block(mixer, 16);
    EXPECT_NEAR(out[0], 0.3f, 1e-6f);

    // A fresh mixer keeps the two mono voices out of the stereo check.
    AudioMixer stereoMixer;
    const uint32_t s = stereoMixer.CreateSource();
    std::vector<float> lr;
    for (int i = 0; i < 100; ++i) {
        lr.push_back(0.3f);
        lr.push_back(-0.1f);
    }
    stereoMixer.PlayVoice(s, AudioClip::FromSamples("lr", lr, 2, 48000), 1.0f, false, false);
    out = Block(stereoMixer, 16);
    EXPECT_NEAR(out[4], 0.3f, 1e-6f);
    EXPECT_NEAR(out[5], -0.1f, 1e-6f);
}

TEST(AudioMixer, OneShotsEndAndLoopsRunOnAtAnyDeviceRate)
{
    AudioMixer mixer;
    const uint32_t source = mixer.CreateSource();
    // 100 frames at 24 kHz last 200 frames at 48 kHz.
    const uint32_t shot = mixer.PlayVoice(source, Constant(0.5f, 100, 24000), 1.0f, false, true);
    // Ten frames at 24 kHz last 20 output frames, so the loop wraps several times within the first
    // block.
    const uint32_t loop = mixer.PlayVoice(source, Constant(0.25f, 10, 24000), 1.0f, true, false);
    auto out = Block(mixer, 190);
    EXPECT_NEAR(out[189 * 2], 0.75f, 1e-5f);  // both still sound
    EXPECT_TRUE(mixer.IsVoicePlaying(shot));
    // This block runs from output frame 190 to 290, past the one-shot's end at 200.
    out = Block(mixer, 100);
    EXPECT_FALSE(mixer.IsVoicePlaying(shot));
    EXPECT_TRUE(mixer.IsVoicePlaying(loop));
    EXPECT_NEAR(out[99 * 2], 0.25f, 1e-5f);  // the loop alone
    EXPECT_EQ(mixer.PlayingVoiceCount(), 1);
    // Advancing without sound moves time the same way.
    mixer.Advance(1.0, 48000);
    EXPECT_TRUE(mixer.IsVoicePlaying(loop));
    // The position wraps within the clip, so after a whole second it is still below one clip
    // length, about 0.42 ms.
    EXPECT_NEAR(mixer.VoiceTime(loop), 0.0f, 10.0f / 24000.0f);
}

TEST(AudioMixer, StoppedVoicesFadeOutInsteadOfClicking)
{
    AudioMixer mixer;
    const uint32_t source = mixer.CreateSource();
    const uint32_t voice = mixer.PlayVoice(source, Constant(0.5f, 48000), 1.0f, false, false);
    Block(mixer, 64);
    mixer.StopVoice(voice);
    // A stopped voice counts as not playing at once, although its fade is still to be mixed.
    EXPECT_FALSE(mixer.IsVoicePlaying(voice));
    const auto out = Block(mixer, 512);
    float largestStep = 0.0f;
    for (int i = 1; i < 512; ++i)
        largestStep = std::max(largestStep, std::fabs(out[size_t(i) * 2] - out[size_t(i - 1) * 2]));
    EXPECT_GT(out[0], 0.45f);
    // A hard cut would step by 0.5. Steps below 0.01 mean that the fall from 0.5 to 0 takes more
    // than 50 frames.
    EXPECT_LT(largestStep, 0.01f);
    EXPECT_EQ(out[511 * 2], 0.0f);
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
}

TEST(AudioMixer, VolumeChangesRampAcrossABlock)
{
    AudioMixer mixer;
    const uint32_t source = mixer.CreateSource();
    mixer.PlayVoice(source, Constant(0.5f, 48000), 1.0f, false, false);
    // This block settles the gain at full volume, so that the next one shows the whole ramp.
    Block(mixer, 256);
    mixer.SetSourceParams(source, {0.0f, 1.0f, false, false, nullptr});
    const auto out = Block(mixer, 256);
    EXPECT_GT(out[0], 0.49f);
    EXPECT_LT(out[255 * 2], 0.01f);
    // Indexes 200 and 202 are the left samples of frames 100 and 101. An even ramp from 0.5 over
    // 256 frames moves about 0.002 per frame.
    EXPECT_LT(std::fabs(out[200] - out[202]), 0.01f);
    EXPECT_EQ(Block(mixer, 16)[0], 0.0f);
}

TEST(AudioMixer, LoudSumsAreLimitedSmoothlyBelowFullScale)
{
    AudioMixer mixer;
    const uint32_t source = mixer.CreateSource();
    float previous = 0.0f;
    for (int voices = 1; voices <= 6; ++voices) {
        // Each voice lasts far longer than the six short blocks, so they pile up: the raw sum
        // passes 1.0 at the fourth voice (1.2) and reaches 1.8 at the sixth.
        mixer.PlayVoice(source, Constant(0.3f, 48000), 1.0f, false, true);
        const float level = Block(mixer, 8)[0];
        EXPECT_LT(level, 1.0f);
        EXPECT_GT(level, previous);  // louder still reads louder
        previous = level;
    }
    EXPECT_GT(previous, 0.95f);
}

TEST(AudioMixer, PausedSourcesHoldTheirPlaceAndUnknownSourcesPlayNothing)
{
    AudioMixer mixer;
    const uint32_t source = mixer.CreateSource();
    const uint32_t voice = mixer.PlayVoice(source, Constant(0.5f, 4800), 1.0f, false, false);
    Block(mixer, 480);
    mixer.SetSourceParams(source, {1.0f, 1.0f, false, true, nullptr});
    // A pause silences the source from the first sample of the next block, unlike a volume change,
    // which ramps.
    EXPECT_EQ(Block(mixer, 480)[0], 0.0f);
    mixer.Advance(10.0, 48000);
    // Only the 480 frames mixed before the pause count, 480 / 48000 = 0.01 s; neither the paused
    // block nor the 10 s advance moved the voice.
    EXPECT_NEAR(mixer.VoiceTime(voice), 0.01f, 1e-4f);
    // A voice id of 0 means that nothing was started.
    EXPECT_EQ(mixer.PlayVoice(12345, Constant(0.5f, 10), 1.0f, false, false), 0u);
    EXPECT_EQ(mixer.PlayVoice(source, nullptr, 1.0f, false, false), 0u);
}

}  // namespace
