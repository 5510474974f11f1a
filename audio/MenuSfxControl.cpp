// The interface sounds; see the header.
#include "audio/MenuSfxControl.h"

#include "data/store/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RunWideInstance.h"
#include "platform/core/SceneManager.h"

// Plays the interface's sounds through the source of one run-wide instance. Awake claims that
// instance and finds the source, Start applies the "sfx" preference as volume, and the named sound
// methods hand their clips to PlayOnce. UpdateVolume must be called again for a later preference
// change to be heard.
MenuSfxControl* MenuSfxControl::Instance()
{
    MenuSfxControl* live = instance.Get();
    // The error is only logged: the caller still receives null and must test for it.
    if (live == nullptr)
        Log::Error("MenuSfxControl: there is no menu sound player");
    return live;
}

void MenuSfxControl::Awake()
{
    if (!RunWideInstance::Claim(instance, *this))
        return;
    if (!audioS)
        audioS = GetComponent<AudioSource>();
}

void MenuSfxControl::Start()
{
    if (!gameObject().IsDestroyPending())
        UpdateVolume();
}

void MenuSfxControl::UpdateVolume()
{
    if (AudioSource* source = audioS.Get())
        source->volume = float(SaveManager::GetPref("sfx", 1));
}

void MenuSfxControl::PlayOnce(const std::shared_ptr<AudioClip>& clip)
{
    AudioSource* source = audioS.Get();
    if (source != nullptr && clip != nullptr)
        source->PlayOneShot(clip);
}

void MenuSfxControl::ButtonClickedSound() { PlayOnce(buttonClick); }
void MenuSfxControl::SwipePageSound() { PlayOnce(swipePage); }
void MenuSfxControl::CyclePlanetSound() { PlayOnce(cyclePlanet); }
void MenuSfxControl::EquipShipSound() { PlayOnce(equipShip); }
void MenuSfxControl::EquipSuitSound() { PlayOnce(equipSuit); }
void MenuSfxControl::WinSound() { PlayOnce(winSound); }
void MenuSfxControl::ChestUnlock() { PlayOnce(chestUnlock); }

void MenuSfxControl::MedalSound(int medalId)
{
    // Ids count from 0: with three clips, 0 to 2 play and others stay silent.
    if (medalId >= 0 && medalId < int(medalClips.size()))
        PlayOnce(medalClips[size_t(medalId)]);
}
