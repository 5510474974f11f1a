// Interface and world sounds: the menu player follows the "sfx" switch at once, the others keep
// the volume they were made with; twists pick their planet's clips; animation sounds route to
// their groups; a button plays its own click.
#include "audio/AnimationAudio.h"
#include "audio/ButtonClickSound.h"
#include "audio/MenuSfxControl.h"
#include "audio/SfxVolumeControl.h"
#include "audio/TwistSfx.h"
#include "data/store/SaveManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "play/CubeMotion.h"
#include "tests/support/EngineTest.h"

namespace {
// Builds small objects in a registered scene, triggers their sound components and reads the
// AudioSource afterwards for clip, volume, mixer group and playing state. The clips last a tenth
// of a second and are told apart by name or pointer. InScene loads the scene under a chosen name,
// because the twist and footstep sounds take their planet from it, and runs a Frame before the
// test uses the components.
std::shared_ptr<AudioClip> Clip(const std::string& name) { return AudioClip::Create(name, 4410, 1, 44100); }

class SoundEffectsTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Prefs::DeleteAll();
    }
    void TearDown() override
    {
        Prefs::DeleteAll();
        EngineTest::TearDown();
    }
    // Runs `build` inside a scene named `sceneName` (a level id for the level sounds).
    static void InScene(const std::string& sceneName, std::function<void()> build)
    {
        // The builder is copied into the registration because the parameter ends with this call.
        // Whatever a builder captures by reference must still outlive the last load of its scene.
        SceneManager::RegisterScene(sceneName, [build](Scene&) { build(); });
        SceneManager::LoadScene(sceneName);
        Frame();
    }
};

TEST_F(SoundEffectsTest, MenuSoundsFollowTheSwitchAtOnceOthersKeepTheirCreationVolume)
{
    // Set before the objects are made, so both sources begin at full volume and the later change
    // is visible on only one of them.
    SaveManager::SetPref("sfx", 1);
    InScene("Menu", [] {
        GameObject& menu = GameObject::Create("MenuSfxControl");
        menu.AddComponent<AudioSource>().playOnAwake = false;
        menu.AddComponent<MenuSfxControl>().buttonClick = Clip("click");
        GameObject& portal = GameObject::Create("Portal");
        portal.AddComponent<AudioSource>().playOnAwake = false;
        portal.AddComponent<SfxVolumeControl>();
    });
    AudioSource* portal = GameObject::Find("Portal")->GetComponent<AudioSource>();
    MenuSfxControl* menu = MenuSfxControl::Instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->audioS->volume, 1.0f);
    SaveManager::SetPref("sfx", 0);
    menu->UpdateVolume();
    EXPECT_EQ(menu->audioS->volume, 0.0f);
    EXPECT_EQ(portal->volume, 1.0f) << "read once, when made";
    menu->ButtonClickedSound();
    menu->MedalSound(7);  // no such medal: nothing, no crash

    Destroy(menu->gameObject());
    Frame();
    // Capturing starts only now, after the player is gone, so the error found below comes from the
    // Instance call.
    LogCapture log;
    EXPECT_EQ(MenuSfxControl::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no menu sound player"));
}

TEST_F(SoundEffectsTest, TwistsPlayOneOfTheirPlanetsClipsAndStopListeningWhenDisabled)
{
    std::vector<std::shared_ptr<AudioClip>> ice = {Clip("ice1"), Clip("ice2")};
    InScene("205", [&ice] {
        GameObject& go = GameObject::Create("Twist");
        go.AddComponent<AudioSource>().playOnAwake = false;
        TwistSfx& twist = go.AddComponent<TwistSfx>();
        // Clips are listed by planet from the first: level 205 belongs to planet 2, which uses
        // index 1, so hearing "moon" would mean the wrong planet.
        twist.planetTypeTwistClips = {SoundData{{Clip("moon")}}, SoundData{ice}};
    });
    GameObject* go = GameObject::Find("Twist");
    AudioSource* source = go->GetComponent<AudioSource>();
    // Either clip is right on any turn, so the turn is repeated to give a wrong choice more
    // chances to show.
    for (int i = 0; i < 10; ++i) {
        CubeMotion::OnTurn.Invoke();
        ASSERT_NE(source->clip, nullptr);
        EXPECT_TRUE(source->clip == ice[0] || source->clip == ice[1]) << source->clip->name;
    }
    go->GetComponent<TwistSfx>()->SetEnabled(false);
    // The last twist left a clip here. Clearing it means that a component still listening would
    // show itself by setting one again.
    source->clip = nullptr;
    CubeMotion::OnTurn.Invoke();
    EXPECT_EQ(source->clip, nullptr);
}

TEST_F(SoundEffectsTest, AnimationSoundsRouteToTheirGroupsAndStopOnTheMessage)
{
    AudioMixerGroup* sfx = AudioMixer::Main().FindGroup("SFX");
    AudioMixerGroup* ui = AudioMixer::Main().FindGroup("UI");
    auto step = Clip("step_ice");
    InScene("212", [&] {
        GameObject& go = GameObject::Create("Astronaut");
        go.AddComponent<AudioSource>().playOnAwake = false;
        AnimationAudio& audio = go.AddComponent<AnimationAudio>();
        audio.audioClips = {Clip("jump"), Clip("cheer")};
        // These groups run parallel to audioClips, so index 1 pairs "cheer" with UI, while the
        // footsteps share one group of their own.
        audio.mixerGroupsMask = {sfx, ui};
        audio.stepsByPlanetId = {StepData{{Clip("step_moon")}}, StepData{{step}}};
        audio.mixerGroupsMaskSteps = sfx;
    });
    GameObject* go = GameObject::Find("Astronaut");
    AnimationAudio* audio = go->GetComponent<AnimationAudio>();
    AudioSource* source = go->GetComponent<AudioSource>();
    EXPECT_EQ(audio->planetId, 2);
    // The method is found by its name at run time, so renaming it breaks this without a compile
    // error.
    go->SendMessage("PlayClip", 1);
    EXPECT_EQ(source->clip->name, "cheer");
    EXPECT_EQ(source->outputAudioMixerGroup, ui);
    go->SendMessage("PlayStepSound");
    EXPECT_EQ(source->clip, step);
    EXPECT_EQ(source->outputAudioMixerGroup, sfx);
    EXPECT_TRUE(source->isPlaying());
    go->BroadcastMessage("StopAudio");
    EXPECT_FALSE(source->isPlaying());
    // Asked for after the stop, so a sound started by mistake would show in isPlaying.
    audio->PlayClip(5);  // no such clip: nothing
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundEffectsTest, APlanetWithoutFootstepsFallsBackToTheFirst)
{
    // Level 499 belongs to planet 4, but only one set of steps exists, so the id becomes 1.
    InScene("499", [] {
        GameObject& go = GameObject::Create("Astronaut");
        go.AddComponent<AudioSource>().playOnAwake = false;
        go.AddComponent<AnimationAudio>().stepsByPlanetId = {StepData{{Clip("step_moon")}}};
    });
    EXPECT_EQ(GameObject::Find("Astronaut")->GetComponent<AnimationAudio>()->planetId, 1);
}

TEST_F(SoundEffectsTest, AButtonPlaysItsOwnClickWhenClicked)
{
    auto click = Clip("click");
    InScene("Menu", [&click] {
        GameObject& go = GameObject::Create("Button");
        AudioSource& source = go.AddComponent<AudioSource>();
        go.AddComponent<Button>();
        // Added last, since it works with both the source and the button on the same object.
        go.AddComponent<ButtonClickSound>().clip = click;
        (void)source;
    });
    GameObject* go = GameObject::Find("Button");
    AudioSource* source = go->GetComponent<AudioSource>();
    // The builder left the source as it was created and gave the clip only to ButtonClickSound,
    // which passes it on. Playing on awake has to be off, or the click would be heard as the scene
    // loads.
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->clip, click);
    go->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(source->isPlaying());
}
}  // namespace
