// MusicControl: the one background-music player of the run: the menu track and one track per
// planet, switched by the loading screen, silenced (volume 0, still running) by the "music"
// switch. Survives scene loads; a later copy destroys itself.
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

#include <memory>
#include <vector>

class MusicControl : public Behaviour {
public:
    static inline Ref<MusicControl> Instance;

    Ref<AudioSource> audioS;
    // Index 0 the menu track, index p the track of planet p.
    std::vector<std::shared_ptr<AudioClip>> clips;
    AudioMixer* mainMixer = nullptr;

    void Awake() override;
    void Start() override;

    // Switches to track `id` unless it is already the current one, so the music runs on across
    // loads of levels of the same planet. Ids without a track are ignored.
    void ChangeTrack(int id);
    // Applies the "music" switch; switched on with nothing playing, starts the menu track.
    void UpdateVolume();
    void StopPlayer();
    void SartPlayer();
};
