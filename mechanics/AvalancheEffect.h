// AvalancheEffect: a snowy tile under a slope. Half a second after the astronaut first walks off
// it, the snow comes down: the tile's walkable surface goes (it can no longer be walked on), dust
// rises and both halves of the slide play "launch". Once only.
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <memory>

class Animator;
class AudioSource;
class ParticleSystem;

class AvalancheEffect : public Behaviour {
public:
    Ref<Animator> anim1, anim2;
    Ref<ParticleSystem> dust;
    Ref<GameObject> navMesh;  // the tile's walkable surface, found on first frame
    bool isTriggered = false;
    // The slide's rumble (not in the behaviour's own fields: the game plays it with the dust).
    Ref<AudioSource> audioSource;
    std::shared_ptr<AudioClip> rumble;

    void Start() override;
    void OnTriggerExit(Collider& other) override;

private:
    Routine Launch();
};
