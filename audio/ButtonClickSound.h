// ButtonClickSound: a button that plays its own click through the source beside it, at the
// "sfx" switch's volume as it was when the button was made.
#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

class ButtonClickSound : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    Ref<AudioSource> source;

    void Awake() override;
    void Play();
};
