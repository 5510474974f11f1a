// Making the run-wide objects; see the header.
#include "game/RunWideObjects.h"

#include "audio/MenuSfxControl.h"
#include "audio/MusicControl.h"
#include "audio/OnPauseSingleton.h"
#include "audio/PlayerInactiveListener.h"
#include "audio/QuitListener.h"
#include "audio/SoundBank.h"
#include "data/cloud/CloudScreens.h"
#include "data/cloud/ErrorModal.h"
#include "data/cloud/LoadingPanel.h"
#include "game/UiKit.h"
#include "mixedreality/ArHolder.h"
#include "mixedreality/T5Toggle.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/services/ArPlatform.h"
#include "platform/services/GlassesSdk.h"
#include "platform/ui/Canvas.h"
#include "progression/ExperienceManager.h"
#include "progression/ObjectiveManager.h"

namespace {
AudioSource& QuietSource(GameObject& go, const char* group, bool loop)
{
    AudioSource& source = go.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.loop = loop;
    source.outputAudioMixerGroup = AudioMixer::Main().FindGroup(group);
    return source;
}
}  // namespace

namespace RunWideObjects {
void EnsureMixedReality()
{
    if (ArPlatform::current && !ArHolder::Instance)
        ArHolder::Create();
    if (GlassesSdk::current && !T5Toggle::Instance)
        T5Toggle::Create();
}

void Ensure(const ProgressionContent* content)
{
    EnsureMixedReality();
    if (!MusicControl::Instance) {
        GameObject& go = GameObject::Create("MusicControl");
        QuietSource(go, "Music", true);
        MusicControl& music = go.AddComponent<MusicControl>();
        music.clips = SoundBank::MusicTracks();
        music.mainMixer = &AudioMixer::Main();
    }
    if (!MenuSfxControl::instance) {
        GameObject& go = GameObject::Create("MenuSfxControl");
        QuietSource(go, "UI", false);
        MenuSfxControl& sfx = go.AddComponent<MenuSfxControl>();
        sfx.buttonClick = SoundBank::Get("click");
        sfx.swipePage = SoundBank::Get("swipe");
        sfx.cyclePlanet = SoundBank::Get("planet_cycle");
        // The medal sound is asked by the challenge slot's number, 1 to 3: the list is indexed
        // by it, with slot 0 (never shown) sounding as the first.
        const std::vector<std::shared_ptr<AudioClip>> medals = SoundBank::MedalClips();
        sfx.medalClips = {medals.front()};
        sfx.medalClips.insert(sfx.medalClips.end(), medals.begin(), medals.end());
        sfx.equipShip = SoundBank::Get("equip_ship");
        sfx.equipSuit = SoundBank::Get("equip_suit");
        sfx.winSound = SoundBank::Get("win");
        sfx.chestUnlock = SoundBank::Get("chest");
    }
    if (!OnPauseSingleton::Instance) {
        // The inactivity listener rides on the lifecycle object, so it lives for the run too and
        // sees every focus change, whichever scene is showing.
        GameObject& go = GameObject::Create("Lifecycle");
        go.AddComponent<PlayerInactiveListener>();
        go.AddComponent<QuitListener>();
        go.AddComponent<OnPauseSingleton>();
    }
    if (!ObjectiveManager::Instance) {
        GameObject& go = GameObject::Create("ObjectiveManager");
        ObjectiveManager& objectives = go.AddComponent<ObjectiveManager>();
        if (content != nullptr)
            objectives.objectives = content->objectives;
    }
    if (!FindObjectOfType<ErrorModal>(true)) {
        // The error dialog and the busy overlay serve every scene (a level that cannot be read
        // shows its error while the menu loads), so they sit on a canvas of their own above all.
        Canvas& canvas = UiKit::MakeCanvas("DialogCanvas", 900);
        CloudScreens::BuildLoadingPanel(canvas.transform());
        CloudScreens::BuildErrorModal(canvas.transform());
        SceneManager::DontDestroyOnLoad(canvas.gameObject());
    }
    if (!ExperienceManager::Instance) {
        GameObject& go = GameObject::Create("ExperienceManager");
        ExperienceManager& experience = go.AddComponent<ExperienceManager>();
        if (content != nullptr) {
            experience.itemsToUnlock = content->items;
            experience.expStages = content->expStages;
        }
    }
}
}  // namespace RunWideObjects
