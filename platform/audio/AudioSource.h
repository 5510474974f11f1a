// AudioSource: plays clips for a scene object: its own clip (Play, Stop, Pause, looping,
// started when enabled if playOnAwake) and any number of one-shots over it (PlayOneShot).
// Routed to a mixer group; volume, pitch and mute follow changes at once, one-shots included.
// Disabling or destroying the source silences everything it plays; a disabled source does not
// start (a warning says so).
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

#include <cstdint>
#include <memory>

class AudioMixerGroup;

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;  // playback speed
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    // The group the sound goes through; the master group when null. Groups live for the run.
    AudioMixerGroup* outputAudioMixerGroup = nullptr;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `oneShot` once over whatever is playing, at volume x volumeScale. Stop() ends the
    // main clip only; one-shots run to their end.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // The main clip is playing (not paused, not ended). One-shots do not count.
    bool isPlaying() const;
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Sync();

    uint32_t sourceId = 0;
    uint32_t mainVoice = 0;
    bool paused = false;
    bool syncedLoop = false;
};
