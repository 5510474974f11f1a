// Clip lists configured on sound components: a planet's twist sounds, a planet's footsteps.
#pragma once
#include "platform/audio/AudioClip.h"

#include <memory>
#include <vector>

struct SoundData {
    std::vector<std::shared_ptr<AudioClip>> audioClips;
};

struct StepData {
    std::vector<std::shared_ptr<AudioClip>> stepClips;
};
