// The background music: the menu track at start, a planet's track through the loading screen,
// the same planet's track running on, the "music" switch, and one player for the run.
#include "audio/MusicControl.h"
#include "data/store/SaveManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/Prefs.h"
#include "tests/support/EngineTest.h"

namespace {
// Checks the single background music player by looking at its source's clip, volume and playing
// state. Six separate one-second clips serve as tracks, so comparing pointers tells which one was
// chosen. MakeMusic builds the player, a Frame lets it start, and later calls go through
// MusicControl::Instance. Prefs are cleared before and after each test.
class MusicControlTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Prefs::DeleteAll();
        for (int i = 0; i < 6; ++i)
            tracks.push_back(AudioClip::Create("track" + std::to_string(i), 44100, 1, 44100));
    }
    void TearDown() override
    {
        Prefs::DeleteAll();
        EngineTest::TearDown();
    }
    MusicControl& MakeMusic()
    {
        GameObject& go = GameObject::Create("MusicControl");
        AudioSource& source = go.AddComponent<AudioSource>();
        // With this off, a playing source means MusicControl itself started it, which the test
        // with music off relies on.
        source.playOnAwake = false;
        source.loop = true;
        MusicControl& music = go.AddComponent<MusicControl>();
        music.clips = tracks;
        return music;
    }
    static AudioSource& Source() { return *MusicControl::Instance->audioS; }

    std::vector<std::shared_ptr<AudioClip>> tracks;
};

TEST_F(MusicControlTest, TheMenuTrackStartsAndPlanetsSwitchOnlyWhenTheyChange)
{
    MakeMusic();
    Frame();
    EXPECT_EQ(Source().clip, tracks[0]);
    EXPECT_TRUE(Source().isPlaying());

    MusicControl::Instance->ChangeTrack(2);
    Frame();
    EXPECT_EQ(Source().clip, tracks[2]);
    // Thirty frames are about half of the one-second clip, so the loop doesn't wrap and the
    // position can be compared below.
    Frames(30);
    const float into = Source().time();
    EXPECT_GT(into, 0.0f);
    MusicControl::Instance->ChangeTrack(2);  // another level of the same planet
    EXPECT_GE(Source().time(), into) << "the running track is not restarted";

    // The valid ids are 0 to 5, so these two lie beyond either end.
    MusicControl::Instance->ChangeTrack(9);
    MusicControl::Instance->ChangeTrack(-1);
    EXPECT_EQ(Source().clip, tracks[2]) << "ids without a track are ignored";
}

TEST_F(MusicControlTest, TheMusicSwitchSilencesWithoutStoppingAndStartsTheMenuTrackWhenNothingPlays)
{
    MakeMusic();
    Frame();
    MusicControl::Instance->ChangeTrack(3);
    SaveManager::SetPref("music", 0);
    MusicControl::Instance->UpdateVolume();
    EXPECT_EQ(Source().volume, 0.0f);
    EXPECT_TRUE(Source().isPlaying()) << "the music runs on, silently";
    SaveManager::SetPref("music", 1);
    MusicControl::Instance->UpdateVolume();
    EXPECT_EQ(Source().volume, 1.0f);
    EXPECT_EQ(Source().clip, tracks[3]) << "a planet's track that kept running is kept";

    MusicControl::Instance->StopPlayer();
    // The same call now takes the other path: the last track was 3, but a stopped player begins
    // again with track 0.
    MusicControl::Instance->UpdateVolume();
    EXPECT_EQ(Source().clip, tracks[0]) << "with nothing playing the menu track starts";
    EXPECT_TRUE(Source().isPlaying());
}

TEST_F(MusicControlTest, WithMusicOffAtStartNothingPlays)
{
    SaveManager::SetPref("music", 0);
    MakeMusic();
    Frame();
    EXPECT_FALSE(Source().isPlaying());
    EXPECT_EQ(Source().volume, 0.0f);
}

TEST_F(MusicControlTest, ALaterCopyDestroysItselfAndTheFirstSurvivesSceneLoads)
{
    // The builder makes a player on each load, so the second load brings a second copy.
    SceneManager::RegisterScene("A", [this](Scene&) { MakeMusic(); });
    SceneManager::LoadScene("A");
    Frame();
    MusicControl* first = MusicControl::Instance.Get();
    ASSERT_NE(first, nullptr);
    SceneManager::LoadScene("A");
    Frames(2);
    // The count alone would also be 1 if the copy had replaced the first player; the pointer tells
    // the two outcomes apart.
    EXPECT_EQ(MusicControl::Instance.Get(), first);
    EXPECT_EQ(FindObjectsOfType<MusicControl>().size(), 1u);
}
}  // namespace
