// AudioSource on scene objects with no output device: sounds play, loop and end on the
// frame loop's real time, route through mixer groups, and stop with their object.
#include "platform/audio/AudioSource.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/Time.h"
#include "tests/support/EngineTest.h"

#include <vector>

namespace {

// Drives AudioSource components on scene objects and checks what reaches the shared main mixer.
// Tone makes a mono clip whose samples all have one value, so an output sample can be read as a
// sum of levels times gains. MakeSource puts a source on a new object, Frames moves time on
// through the engine, and Level pulls one block straight from the mixer. Voices that fade or
// change gain need time or a spare block before an exact level can be checked.
std::shared_ptr<AudioClip> Tone(float seconds, float value = 0.5f)
{
    return AudioClip::FromSamples("tone", std::vector<float>(size_t(seconds * 48000.0f), value), 1, 48000);
}

class AudioSourceTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The main mixer is one object shared by all tests in the process, so group volumes and
        // mutes set by an earlier test are put back here.
        AudioMixer::Main().Reset();
        for (const auto& g : AudioMixer::Main().groups()) {
            g->SetVolume(1.0f);
            g->SetMute(false);
        }
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        AudioMixer::Main().Reset();
    }
    static AudioSource& MakeSource(const std::shared_ptr<AudioClip>& clip = nullptr, bool playOnAwake = false)
    {
        // The clip and playOnAwake are set after AddComponent, so the batch stays alive until both
        // are in place.
        AwakeBatch batch;
        GameObject& go = GameObject::Create("speaker");
        AudioSource& source = go.AddComponent<AudioSource>();
        source.clip = clip;
        source.playOnAwake = playOnAwake;
        return source;
    }
    // The first left sample of the next block the device would get.
    static float Level()
    {
        // 64 stereo frames take 128 interleaved floats with the left channel at even indexes.
        // Mixing also moves each playing voice on by those 64 frames, about 1.3 ms.
        std::vector<float> out(64 * 2);
        AudioMixer::Main().Mix(out.data(), 64, 48000);
        return out[2];
    }
};

TEST_F(AudioSourceTest, RunsSilentlyWithoutADeviceAndEndsOnTime)
{
    ASSERT_FALSE(Audio::hasOutput());
    AudioSource& source = MakeSource(Tone(0.5f));
    source.Play();
    Frames(24, 1.0f / 60.0f);  // 0.4 s
    EXPECT_TRUE(source.isPlaying());
    // The tolerance of 0.02 s leaves room for about one frame of 1/60 s.
    EXPECT_NEAR(source.time(), 0.4f, 0.02f);
    Frames(18, 1.0f / 60.0f);  // 0.7 s
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlaysOnAwakeLoopsAndFollowsRealTimeWhilePaused)
{
    AudioSource& music = MakeSource(Tone(0.25f), true);
    music.loop = true;
    Frame();
    EXPECT_TRUE(music.isPlaying());
    Time::timeScale = 0.0f;  // the game's pause: music runs on
    Frames(120);
    EXPECT_TRUE(music.isPlaying());
    Time::timeScale = 1.0f;
    // With the loop flag cleared the voice plays out its current pass, at most 0.25 s, and then
    // ends.
    music.loop = false;
    Frame();
    Frames(30);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndOutliveStop)
{
    AudioSource& source = MakeSource(Tone(2.0f, 0.2f));
    source.Play();
    // The clip gives 0.2 and the one-shot 0.1 scaled by 2, so the block reads 0.4.
    source.PlayOneShot(Tone(1.0f, 0.1f), 2.0f);
    EXPECT_NEAR(Level(), 0.2f + 0.2f, 1e-4f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    // The frames give the stopped clip time to fade; without them its tail would still add to the
    // level.
    Frames(2);
    EXPECT_NEAR(Level(), 0.2f, 1e-4f);  // the one-shot goes on
    EXPECT_EQ(AudioMixer::Main().PlayingVoiceCount(), 1);
    Frames(60);
    EXPECT_EQ(AudioMixer::Main().PlayingVoiceCount(), 0);
}

TEST_F(AudioSourceTest, VolumeAndGroupsApplyAtOnceToEverythingPlaying)
{
    AudioSource& menu = MakeSource();
    AudioMixerGroup* ui = AudioMixer::Main().FindGroup("UI");
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(AudioMixer::Main().FindGroup("Music"), nullptr);
    ASSERT_NE(AudioMixer::Main().FindGroup("SFX"), nullptr);
    EXPECT_EQ(AudioMixer::Main().FindGroup("Voices"), nullptr);
    menu.outputAudioMixerGroup = ui;
    menu.PlayOneShot(Tone(1.0f, 0.4f));
    Level();  // settles the gain ramp
    ui->SetVolume(0.5f);
    // This block carries the ramp to the new group volume; the next one is steady at 0.4 * 0.5 =
    // 0.2.
    Level();
    EXPECT_NEAR(Level(), 0.2f, 1e-4f);
    // The sound switch turned off: silent from the next block, one-shots included.
    menu.volume = 0.0f;
    // The frame lets the source's changed volume reach the mixer, and the block after it takes the
    // ramp down to exact silence.
    Frame();
    Level();
    EXPECT_EQ(Level(), 0.0f);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheObjectSilencesItsSounds)
{
    AudioSource& a = MakeSource(Tone(5.0f));
    a.Play();
    a.PlayOneShot(Tone(5.0f));
    AudioSource& b = MakeSource(Tone(5.0f));
    b.loop = true;
    b.Play();
    // Two voices belong to a, its clip and its one-shot, and one to b; disabling a therefore
    // leaves one.
    EXPECT_EQ(AudioMixer::Main().PlayingVoiceCount(), 3);
    a.gameObject().SetActive(false);
    EXPECT_EQ(AudioMixer::Main().PlayingVoiceCount(), 1);
    {
        LogCapture log;
        a.PlayOneShot(Tone(1.0f));
        a.Play();
        EXPECT_EQ(log.Count("while disabled"), 2);
        EXPECT_EQ(AudioMixer::Main().PlayingVoiceCount(), 1);
    }
    Destroy(b.gameObject());
    Frame();
    EXPECT_EQ(AudioMixer::Main().PlayingVoiceCount(), 0);
    Frames(2);
    EXPECT_EQ(Level(), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndPlayRestarts)
{
    AudioSource& source = MakeSource(Tone(2.0f));
    source.Play();
    Frames(30);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    const float at = source.time();
    Frames(30);
    EXPECT_NEAR(source.time(), at, 1e-4f);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    source.Play();
    EXPECT_NEAR(source.time(), 0.0f, 1e-4f);
    EXPECT_EQ(AudioMixer::Main().PlayingVoiceCount(), 1);  // the old voice was replaced
}

}  // namespace
