// TwistSfx: the whoosh of a twist starting, one of the current planet's clips at random; a new
// twist cuts the previous sound off. Belongs to level scenes (the planet comes from the scene
// name). It plays through its own source, whose volume the scene set up.
#pragma once
#include "audio/SoundData.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

#include <optional>
#include <vector>

class TwistSfx : public Behaviour {
public:
    Ref<AudioSource> audioSource;
    // Index p - 1 for planet p.
    std::vector<SoundData> planetTypeTwistClips;
    std::optional<SoundData> activePackage;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void PlayTwistSound();

private:
    Subscription onTurn;
};
