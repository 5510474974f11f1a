// AnimationAudio: sounds that animations ask for through their events: clips by index, each
// routed to its own mixer group, a random one, and the current planet's footsteps. Reads the
// "sfx" switch once, when created. Belongs to level scenes.
#pragma once
#include "audio/SoundData.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

#include <vector>

class AnimationAudio : public Behaviour {
public:
    std::vector<std::shared_ptr<AudioClip>> audioClips;
    // Parallel to audioClips: where each clip goes (null: the source's own group).
    std::vector<AudioMixerGroup*> mixerGroupsMask;
    // Index p - 1 for planet p.
    std::vector<StepData> stepsByPlanetId;
    AudioMixerGroup* mixerGroupsMaskSteps = nullptr;
    Ref<AudioSource> audioSource;
    int planetId = 1;

    void Awake() override;

    void PlayClip(int id);
    void PlayRandomClip();
    void PlayStepSound();
    void StopAudio();

private:
    void PlayRouted(const std::shared_ptr<AudioClip>& clip, AudioMixerGroup* group);
};
