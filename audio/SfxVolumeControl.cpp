// The sound-effect switch for one source; see the header.
#include "audio/SfxVolumeControl.h"

#include "data/store/SaveManager.h"
#include "platform/core/GameObject.h"

void SfxVolumeControl::Awake()
{
    if (!audioSource)
        audioSource = GetComponent<AudioSource>();
    AudioSource* source = audioSource.Get();
    if (source == nullptr)
        return;
    source->volume = float(SaveManager::GetPref("sfx", 1));
    if (playAtCreation)
        source->Play();
}
