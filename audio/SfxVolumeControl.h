// SfxVolumeControl: gives one source the "sfx" switch's volume when it is made and optionally
// starts it (ambient loops, portal hums).
#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

class SfxVolumeControl : public Behaviour {
public:
    Ref<AudioSource> audioSource;
    bool playAtCreation = false;

    void Awake() override;
};
