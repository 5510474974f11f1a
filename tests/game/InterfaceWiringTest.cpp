// The interface's hooks once the game is wired: the screens' sounds reach the run's menu sound
// player on the interface group, the settings switches reach the music and the effects at once,
// the level map moves the scenery's background, the level panels' leaderboard slot is built and
// asked by the cloud side, the store's online side is the cloud's, and the debug switch shows
// the frame-rate display.
#include "game/InterfaceWiring.h"
#include "audio/MenuSfxControl.h"
#include "audio/MusicControl.h"
#include "data/cloud/CloudOnline.h"
#include "data/cloud/Leaderboard.h"
#include "data/cloud/MenuClickSound.h"
#include "data/cloud/PictureCache.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "game/RunWideObjects.h"
#include "game/UiKit.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "scenery/fps.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FreshDataFolder.h"
#include "ui/LevelSlots.h"
#include "ui/Settings.h"
#include "ui/UiSounds.h"

#include <algorithm>
#include <cmath>

namespace {
using ClipField = std::shared_ptr<AudioClip> MenuSfxControl::*;

// A steady tone, so the mix shows whether it got through.
std::shared_ptr<AudioClip> Tone(const std::string& name)
{
    // 44100 samples at 44100 a second make one second of a constant 0.3, so Quiet's 1.5 s outlasts
    // any of these tones.
    return AudioClip::FromSamples(name, std::vector<float>(44100, 0.3f), 1, 44100);
}

// Each test starts with the interface wired, an empty menu scene loaded and the run-wide sound
// players alive. Sounds are checked in two ways: Voices tells whether a clip was started, Peak
// whether it got through the groups and volumes to the output. The clips of the menu player are
// replaced by tones, so a test decides exactly which of them can be heard.
class InterfaceWiringTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Prefs::DeleteAll();
        SaveManager::Reset();
        ResetGroups();
        InterfaceWiring::Install();
        // The scene is empty on purpose: what the tests find afterwards comes from the wiring and
        // the run-wide objects, not from a menu.
        SceneManager::RegisterScene("Menu", [](Scene&) {});
        SceneManager::LoadScene("Menu");
        RunWideObjects::Ensure(nullptr);
        Frame();
        sfx = MenuSfxControl::instance.Get();
        ASSERT_NE(sfx, nullptr);
        ASSERT_NE(MusicControl::Instance.Get(), nullptr);
        // The menu track plays from the first frame; the mixes below listen to the effects.
        AudioMixer::Main().FindGroup("Music")->SetMute(true);
        // Comes last, so that a short sound started while setting up is neither counted as a voice
        // nor heard by the first Peak.
        Quiet();
    }
    void TearDown() override
    {
        // These are statics that outlive the fixture. A frame-rate switch or a current save left
        // behind would change how the next test starts.
        SaveManager::fps = false;
        SaveLoad::current.reset();
        ResetGroups();
        Prefs::DeleteAll();
        EngineTest::TearDown();
    }
    support::FreshDataFolder data;
    // The main mixer is shared by all the tests, and SetUp mutes its music group. This runs before
    // and after each test so that no mute or volume carries over.
    static void ResetGroups()
    {
        for (const auto& group : AudioMixer::Main().groups()) {
            group->SetVolume(1.0f);
            group->SetMute(false);
        }
    }
    // The loudest sample of the main mixer's next blocks (the gain ramps over the first).
    static float Peak()
    {
        // Two floats for each of the 512 frames: left and right interleaved.
        std::vector<float> block(2 * 512);
        float peak = 0.0f;
        for (int i = 0; i < 3; ++i) {
            AudioMixer::Main().Mix(block.data(), 512, 44100);
            // Block 0 is mixed but not measured, as its gain may still be moving. The three blocks
            // play on through 1536 frames, about 35 ms, so a one-second tone is still sounding
            // afterwards.
            if (i > 0)
                for (float s : block)
                    peak = std::max(peak, std::fabs(s));
        }
        return peak;
    }
    // Counts the voices of the whole mixer, earlier sounds included, so tests compare it with a
    // count taken just before the call.
    static int Voices() { return AudioMixer::Main().PlayingVoiceCount(); }
    // Lets every short sound end.
    static void Quiet() { AudioMixer::Main().Advance(1.5, 44100); }
    // Every clip of the menu player empty except `keep`, which gets a tone.
    void OnlyClip(ClipField keep)
    {
        for (ClipField field : fields)
            sfx->*field = nullptr;
        // The medal clips are a list, not single fields, so the loop over the member pointers does
        // not reach them.
        sfx->medalClips.clear();
        if (keep != nullptr)
            sfx->*keep = Tone("kept");
    }
    // Every clip of the menu player a tone except `silent` (when given).
    void AllClipsBut(ClipField silent)
    {
        for (ClipField field : fields)
            sfx->*field = Tone("other");
        // In medal order: index 0 is bronze, 1 silver, 2 gold.
        sfx->medalClips = {Tone("bronze"), Tone("silver"), Tone("gold")};
        if (silent != nullptr)
            sfx->*silent = nullptr;
    }

    // Every clip OnlyClip and AllClipsBut can set. A clip field of the menu player that is left
    // out here keeps its old value in both, and the tests would no longer notice it playing.
    static constexpr ClipField fields[] = {&MenuSfxControl::buttonClick, &MenuSfxControl::swipePage, &MenuSfxControl::cyclePlanet,
                                           &MenuSfxControl::equipShip,   &MenuSfxControl::equipSuit, &MenuSfxControl::winSound,
                                           &MenuSfxControl::chestUnlock};
    // Not owned: the pointer is good only while the menu player's object lives, and a test that
    // destroys that object must not use it afterwards.
    MenuSfxControl* sfx = nullptr;
};

// Each name is tried twice. With only its own clip present a voice must start; with every clip but
// its own present none may. The first half alone would miss a sound that plays a second clip as
// well.
TEST_F(InterfaceWiringTest, EachScreenSoundPlaysItsOwnClipAndNoOther)
{
    const struct {
        const char* name;
        ClipField clip;
    } cases[] = {
        {"ButtonClickedSound", &MenuSfxControl::buttonClick}, {"PageSwipeSound", &MenuSfxControl::swipePage},
        {"CyclePlanetSound", &MenuSfxControl::cyclePlanet},   {"EquipShipSound", &MenuSfxControl::equipShip},
        {"EquipSuitSound", &MenuSfxControl::equipSuit},       {"WinSound", &MenuSfxControl::winSound},
        {"ChestUnlock", &MenuSfxControl::chestUnlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnlyClip(c.clip);
        int before = Voices();
        UiSounds::Play(c.name);
        EXPECT_EQ(Voices(), before + 1) << "its own clip";
        AllClipsBut(c.clip);
        // Counted afresh, because the voice started in the first half may still be playing.
        before = Voices();
        UiSounds::Play(c.name);
        EXPECT_EQ(Voices(), before) << "no other clip";
    }
}

TEST_F(InterfaceWiringTest, TheClickIsHeardThroughTheInterfaceGroup)
{
    OnlyClip(&MenuSfxControl::buttonClick);
    AudioMixerGroup* ui = AudioMixer::Main().FindGroup("UI");
    ASSERT_NE(ui, nullptr);

    EXPECT_EQ(Peak(), 0.0f) << "nothing else sounds";
    UiSounds::Play("ButtonClickedSound");
    // Well below the tone's 0.3, so the check asks whether the click is heard, not for an exact
    // gain.
    EXPECT_GT(Peak(), 0.1f);
    Quiet();

    ui->SetMute(true);
    const int before = Voices();
    UiSounds::Play("ButtonClickedSound");
    // A muted group still takes the voice. This shows that the silence below comes from the mix
    // and not from a click that never started.
    EXPECT_EQ(Voices(), before + 1);
    EXPECT_EQ(Peak(), 0.0f) << "muting the interface group silences the click";
    ui->SetMute(false);
    Quiet();

    // The online dialogs' click is the same click.
    MenuClickSound::Play();
    EXPECT_GT(Peak(), 0.1f);
}

TEST_F(InterfaceWiringTest, AMedalPlaysTheClipOfItsNumber)
{
    const std::shared_ptr<AudioClip> medals[] = {Tone("bronze"), Tone("silver"), Tone("gold")};
    for (int medal = 0; medal < 3; ++medal) {
        SCOPED_TRACE(medal);
        OnlyClip(nullptr);
        // OnlyClip has emptied the list, so it needs its three places back before one is written
        // by index. Only the place of the medal under test gets a clip; a wrong index would find
        // null and start no voice.
        sfx->medalClips = {nullptr, nullptr, nullptr};
        sfx->medalClips[size_t(medal)] = medals[medal];
        const int before = Voices();
        UiSounds::Play("MedalSound", medal);
        EXPECT_EQ(Voices(), before + 1);
    }
    // All three clips are present for the numbers out of range: if 3 were clamped to gold or -1 to
    // bronze, a voice would start and the count would rise.
    sfx->medalClips = {medals[0], medals[1], medals[2]};
    const int before = Voices();
    UiSounds::Play("MedalSound", 3);  // no such medal
    UiSounds::Play("MedalSound", -1);
    EXPECT_EQ(Voices(), before);
}

TEST_F(InterfaceWiringTest, AnUnknownSoundIsNamedOnceAndPlaysNothing)
{
    LogCapture log;
    // Every clip is available, so falling back to some other sound would show in the count.
    AllClipsBut(nullptr);
    const int before = Voices();
    for (int i = 0; i < 3; ++i)
        UiSounds::Play("ButtonClikedSound");
    // The misspelling is the point of the test and must match the name played above. Three plays
    // leave one line in the log.
    EXPECT_EQ(log.Count("ButtonClikedSound"), 1);
    EXPECT_EQ(Voices(), before);
}

TEST_F(InterfaceWiringTest, WithoutTheMenuPlayerTheScreensStaySilentAndQuiet)
{
    Destroy(sfx->gameObject());
    Frame();
    LogCapture log;
    UiSounds::Play("ButtonClickedSound");
    UiSounds::Play("MedalSound", 1);
    MenuClickSound::Play();
    // Covers all three calls above: a plain sound, a medal and the online dialogs' click. Only the
    // error level is checked, so a warning would pass.
    EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << "a scene without menu sounds is not an error";
}

TEST_F(InterfaceWiringTest, TheExperienceBarCountsWithALoopingTickThatFollowsTheSfxSwitch)
{
    UiSounds::Loop(InterfaceWiring::countingSoundName, true);
    // The looping source sits on an object that bears the sound's own name.
    GameObject* go = GameObject::Find(InterfaceWiring::countingSoundName);
    ASSERT_NE(go, nullptr);
    AudioSource* source = go->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->outputAudioMixerGroup, AudioMixer::Main().FindGroup("UI"));
    EXPECT_EQ(source->volume, 1.0f);

    UiSounds::Loop(InterfaceWiring::countingSoundName, false);
    EXPECT_FALSE(source->isPlaying());

    // One source for the run, across scene loads, at the switch's volume.
    SaveManager::SetPref("sfx", 0);
    // The switch was turned off without telling anyone, so the volume of 0 below must have been
    // read when the loop started.
    SceneManager::LoadScene("Menu");
    Frame();
    UiSounds::Loop(InterfaceWiring::countingSoundName, true);
    // Has to stop the test on failure: `source` belongs to this object and would dangle if the
    // scene load had replaced it.
    ASSERT_EQ(GameObject::Find(InterfaceWiring::countingSoundName), go);
    EXPECT_EQ(source->volume, 0.0f);
    SaveManager::SetPref("sfx", 1);
    // Setting the preference alone is not what is tested here; this hook carries the new value to
    // a source that is already playing.
    Settings::volumesChanged();
    EXPECT_EQ(source->volume, 1.0f) << "a switch flipped while it counts is heard at once";
}

TEST_F(InterfaceWiringTest, TheSettingsSwitchesReachTheMusicAndTheEffectsAtOnce)
{
    ASSERT_TRUE(SaveLoad::CreateNew("empty").ok());
    GameObject& canvas = UiKit::MakeCanvas("Canvas", 0).gameObject();
    Settings& settings = Settings::Build(&canvas.transform());
    Frame();
    AudioSource* music = MusicControl::Instance->audioS.Get();
    AudioSource* effects = sfx->audioS.Get();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(music->volume, 1.0f);
    EXPECT_EQ(effects->volume, 1.0f);

    settings.SwitchButton("sfx");
    // The default passed is 1, so a 0 can only come from a stored value.
    EXPECT_EQ(SaveManager::GetPref("sfx", 1), 0);
    EXPECT_EQ(effects->volume, 0.0f);
    EXPECT_EQ(music->volume, 1.0f);
    OnlyClip(&MenuSfxControl::buttonClick);
    UiSounds::Play("ButtonClickedSound");
    // The clip is a real tone and its group is not muted, so the silence comes from the effects
    // volume. The music is checked by its source's volume instead, as SetUp mutes its group.
    EXPECT_EQ(Peak(), 0.0f) << "the menu sounds are silent at once";

    settings.SwitchButton("music");
    EXPECT_EQ(music->volume, 0.0f);
    settings.SwitchButton("music");
    settings.SwitchButton("sfx");
    EXPECT_EQ(music->volume, 1.0f);
    EXPECT_EQ(effects->volume, 1.0f);
}

TEST_F(InterfaceWiringTest, TheLeaderboardSlotIsBuiltOnceAndAskedForEachLevel)
{
    GameObject& canvas = UiKit::MakeCanvas("Canvas", 0).gameObject();
    GameObject& slot = GameObject::Create("LeaderboardSlot", &canvas.transform());
    slot.UseTransform<RectTransform>();
    LogCapture log;
    // The slot is still empty here, so this first call has to build the board as well as ask for
    // level 101.
    LevelSlots::UpdateLeaderboard(&slot, 101);
    Leaderboard* board = slot.GetComponentInChildren<Leaderboard>(true);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->tmpLevelId, 101);
    EXPECT_EQ(board->globalName->text, Leaderboard::offlineText) << "no session: the entries say so, never a made-up player";
    EXPECT_TRUE(log.Contains("leaderboard fill data"));

    LevelSlots::UpdateLeaderboard(&slot, 204);
    Frame();
    EXPECT_EQ(board->tmpLevelId, 204);
    // Inactive children are counted too, so a second board that was built but hidden would be
    // found.
    EXPECT_EQ(slot.GetComponentsInChildren<Leaderboard>(true).size(), 1u) << "the slot keeps its one board";
    EXPECT_EQ(log.Count("leaderboard fill data"), 2);
}

TEST_F(InterfaceWiringTest, TheStoresOnlineSideIsTheCloudsAndItsResetForgetsThePictures)
{
    // The cast is made on the address, so another kind of online side gives null and a failed
    // check, not an exception.
    EXPECT_NE(dynamic_cast<CloudOnline*>(&SaveManager::Online()), nullptr);
    auto picture = std::make_shared<const UITexture>();
    SaveManager::GetPlayerImageFromCache("https://pictures.example/a.png");  // starts the cache's 12 hours
    SaveManager::AddImageToCache("https://pictures.example/a.png", picture);
    EXPECT_EQ(PictureCache::Count(), 1u);
    // Compares pointers: the cache hands back the very picture it was given, not a copy.
    EXPECT_EQ(SaveManager::GetPlayerImageFromCache("https://pictures.example/a.png"), picture);
    SaveManager::Reset();
    // The picture went in through the store and is counted in the cloud's cache, so an empty count
    // shows that the store's reset reaches the cloud side.
    EXPECT_EQ(PictureCache::Count(), 0u);
    EXPECT_EQ(SaveManager::FriendsPlacementList(), nullptr);
}

TEST_F(InterfaceWiringTest, TheDebugSwitchShowsTheFrameRateOverEveryScene)
{
    GameObject* display = GameObject::Find(InterfaceWiring::fpsDisplayName);
    ASSERT_NE(display, nullptr) << "made with the first scene";
    fps* counter = display->GetComponent<fps>();
    ASSERT_NE(counter, nullptr);
    Frames(10);
    // The display object exists all along; the switch only turns its texts on and off.
    EXPECT_FALSE(counter->text->gameObject().activeSelf());

    SaveManager::fps = true;
    Frames(10);
    ASSERT_TRUE(counter->text->gameObject().activeSelf());
    // rfind from position 0 returns 0 only when the text starts with the prefix. The figures after
    // it vary from run to run, so they are left unchecked.
    EXPECT_EQ(counter->text->text.rfind("FPS: ", 0), 0u) << counter->text->text;
    EXPECT_EQ(counter->text2->text.rfind("FPS2: ", 0), 0u) << counter->text2->text;
    ASSERT_TRUE(counter->frameCost->gameObject().activeSelf());
    EXPECT_EQ(counter->frameCost->text.rfind("CPU: ", 0), 0u) << counter->frameCost->text;

    SceneManager::LoadScene("Menu");
    Frames(2);
    // The same object after a scene load also means that `counter`, taken from it earlier, may
    // still be used below.
    EXPECT_EQ(GameObject::Find(InterfaceWiring::fpsDisplayName), display) << "one display for the run";
    SaveManager::fps = false;
    Frame();
    EXPECT_FALSE(counter->text->gameObject().activeSelf());
}
}  // namespace
