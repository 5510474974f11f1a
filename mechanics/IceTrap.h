// IceTrap: an ice tile. The first time the astronaut steps on it, it cracks; the second time it
// breaks and the astronaut drowns ("Ice" death). It sits on the object that owns the tile's walk
// target (the "tileDestination" trigger), whose animator plays the cracks ("Break1") and the
// break ("Break2"); the break's animation events play the three sounds.
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <memory>

class Animator;
class AudioSource;

class IceTrap : public Behaviour {
public:
    Ref<Animator> anim;
    int triggeredCounter = 0;
    // The block the drowning astronaut sinks with.
    Ref<Transform> iceBlockTransform;
    Ref<AudioSource> audioSource;
    std::shared_ptr<AudioClip> breakClip, fallInClip, blobClip;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    void PlaySoundBreak();
    void PlaySoundFallIn();
    void PlaySoundBlob();

private:
    void SinkWithTheBlock(class Player* player);
    void PlayOnce(const std::shared_ptr<AudioClip>& clip);
};
