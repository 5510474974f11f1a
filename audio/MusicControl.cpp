// The background music; see the header.
#include "audio/MusicControl.h"

#include "data/store/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/RunWideInstance.h"

// Keeps one audio source playing background music, steered by the "music" pref. Awake claims the
// run-wide slot and finds the source, then Start sets the volume and plays the first clip only
// when the pref is 1. ChangeTrack does not read the pref: with music off it still swaps and plays
// tracks, at the volume set earlier.
void MusicControl::Awake()
{
    if (!RunWideInstance::Claim(Instance, *this))
        return;
    if (!audioS)
        audioS = GetComponent<AudioSource>();
}

void MusicControl::Start()
{
    AudioSource* source = audioS.Get();
    // A copy that lost the claim may still reach Start before its destruction; this stops it from
    // starting music of its own.
    if (source == nullptr || gameObject().IsDestroyPending())
        return;
    source->volume = float(SaveManager::GetPref("music", 1));
    if (SaveManager::GetPref("music", 1) == 1 && !clips.empty()) {
        source->clip = clips[0];
        source->Play();
    }
}

void MusicControl::ChangeTrack(int id)
{
    AudioSource* source = audioS.Get();
    if (source == nullptr || id < 0 || id >= int(clips.size()))
        return;
    if (source->clip == clips[size_t(id)])
        return;
    source->Stop();
    source->clip = clips[size_t(id)];
    source->Play();
}

void MusicControl::UpdateVolume()
{
    AudioSource* source = audioS.Get();
    if (source == nullptr)
        return;
    const int music = SaveManager::GetPref("music", 1);
    source->volume = float(music);
    // A silenced track that is still running keeps its place; a stopped source falls back to the
    // first clip.
    if (music == 1 && !source->isPlaying() && !clips.empty()) {
        source->clip = clips[0];
        source->Play();
    }
}

void MusicControl::StopPlayer()
{
    if (AudioSource* source = audioS.Get())
        source->Stop();
}

void MusicControl::SartPlayer()
{
    if (AudioSource* source = audioS.Get())
        source->Play();
}
