// The interface's hooks, connected; see the header.
#include "game/InterfaceWiring.h"

#include "audio/MenuSfxControl.h"
#include "audio/MusicControl.h"
#include "audio/SoundBank.h"
#include "data/cloud/CloudOnline.h"
#include "data/cloud/CloudScreens.h"
#include "data/cloud/MenuClickSound.h"
#include "data/store/SaveManager.h"
#include "game/UiKit.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "scenery/fps.h"
#include "ui/LevelSlots.h"
#include "ui/Settings.h"
#include "ui/UiSounds.h"

#include <map>
#include <set>

namespace {
using SoundOperation = void (MenuSfxControl::*)();

// The names the screens use, to the menu sound player's operations.
const std::map<std::string, SoundOperation>& Operations()
{
    static const std::map<std::string, SoundOperation> operations = {
        {"ButtonClickedSound", &MenuSfxControl::ButtonClickedSound},
        {"PageSwipeSound", &MenuSfxControl::SwipePageSound},
        {"SwipePageSound", &MenuSfxControl::SwipePageSound},
        {"CyclePlanetSound", &MenuSfxControl::CyclePlanetSound},
        {"EquipShipSound", &MenuSfxControl::EquipShipSound},
        {"EquipSuitSound", &MenuSfxControl::EquipSuitSound},
        {"WinSound", &MenuSfxControl::WinSound},
        {"ChestUnlock", &MenuSfxControl::ChestUnlock},
    };
    return operations;
}

// A misspelt name is worth one line, not one per click.
void WarnOnce(const std::string& what)
{
    static std::set<std::string> warned;
    if (warned.insert(what).second)
        Log::Warning("InterfaceWiring: " + what);
}

void PlaySound(const std::string& sound, int argument)
{
    // A scene opened on its own (a level under test) has no menu sound player: silence.
    MenuSfxControl* sfx = MenuSfxControl::instance.Get();
    if (sound == "MedalSound") {
        if (sfx != nullptr)
            sfx->MedalSound(argument);
        return;
    }
    const auto it = Operations().find(sound);
    if (it == Operations().end()) {
        WarnOnce("no interface sound named \"" + sound + "\"");
        return;
    }
    if (sfx != nullptr)
        (sfx->*(it->second))();
}

// The experience bar's counting: a looping tick on the interface group, made on first use and
// kept for the run like the menu sound player.
Ref<AudioSource>& CountingSlot()
{
    static Ref<AudioSource> source;
    return source;
}

AudioSource& CountingSource()
{
    if (AudioSource* live = CountingSlot().Get())
        return *live;
    GameObject& go = GameObject::Create(InterfaceWiring::countingSoundName);
    AudioSource& source = go.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.loop = true;
    source.clip = SoundBank::Get("tick");
    source.outputAudioMixerGroup = AudioMixer::Main().FindGroup("UI");
    SceneManager::DontDestroyOnLoad(go);
    CountingSlot() = &source;
    return source;
}

void LoopSound(const std::string& sound, bool on)
{
    if (sound != InterfaceWiring::countingSoundName) {
        WarnOnce("no looping interface sound named \"" + sound + "\"");
        return;
    }
    if (!on) {
        if (AudioSource* live = CountingSlot().Get())
            live->Stop();
        return;
    }
    AudioSource& source = CountingSource();
    source.volume = float(SaveManager::GetPref("sfx", 1));
    if (!source.isPlaying())
        source.Play();
}

void VolumesChanged()
{
    if (MusicControl* music = MusicControl::Instance.Get())
        music->UpdateVolume();
    if (MenuSfxControl* sfx = MenuSfxControl::instance.Get())
        sfx->UpdateVolume();
    if (AudioSource* counting = CountingSlot().Get())
        counting->volume = float(SaveManager::GetPref("sfx", 1));
}

// The level's two best entries in the panel's slot: the board is built into the slot the first
// time, and asked again for each level shown.
void UpdateLeaderboard(GameObject& slot, int levelId)
{
    Leaderboard* board = slot.GetComponentInChildren<Leaderboard>(true);
    if (board == nullptr)
        board = &CloudScreens::BuildLeaderboard(slot.transform());
    board->UpdateLeaderboard(levelId);
}

// The developer's frame-rate display: over every scene, shown while the debug menu's switch
// is on.
Ref<fps>& FpsSlot()
{
    static Ref<fps> display;
    return display;
}

void EnsureFpsDisplay()
{
    if (FpsSlot())
        return;
    using namespace UiKit;
    Canvas& canvas = MakeCanvas(InterfaceWiring::fpsDisplayName, 1000);
    Transform& root = canvas.transform();
    // Below the levels' top bar, and never in the way of a tap.
    const Place first{Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(30.0f, -210.0f), Vector2(420.0f, 50.0f),
                      Vector2(0.0f, 1.0f)};
    Place second = first;
    second.anchoredPosition.y -= 50.0f;
    Place third = second;
    third.anchoredPosition.y -= 50.0f;
    Text& rate = MakeText("FpsText", root, first, "", 34);
    Text& rate2 = MakeText("FpsText2", root, second, "", 34);
    Text& cost = MakeText("FrameCostText", root, third, "", 34);
    for (Text* t : {&rate, &rate2, &cost}) {
        t->alignment = TextAnchor::MiddleLeft;
        t->raycastTarget = false;
        t->gameObject().SetActive(false);
    }
    fps& display = canvas.gameObject().AddComponent<fps>();
    display.text = &rate;
    display.text2 = &rate2;
    display.frameCost = &cost;
    display.shown = [] { return SaveManager::fps; };
    SceneManager::DontDestroyOnLoad(canvas.gameObject());
    FpsSlot() = &display;
}

Subscription& SceneLoads()
{
    static Subscription subscription;
    return subscription;
}
}  // namespace

namespace InterfaceWiring {
void Install()
{
    // Offline the cloud classes answer as without a session, so they stand in every run.
    SaveManager::SetOnline(std::make_unique<CloudOnline>());

    UiSounds::SetPlayer(PlaySound);
    UiSounds::SetLoop(LoopSound);
    MenuClickSound::Set([] { PlaySound("ButtonClickedSound", 0); });
    Settings::volumesChanged = VolumesChanged;
    LevelSlots::SetLeaderboardUpdate(UpdateLeaderboard);
    SceneLoads() = SceneManager::sceneLoaded.Subscribe([](const std::string&) { EnsureFpsDisplay(); });
}
}  // namespace InterfaceWiring
