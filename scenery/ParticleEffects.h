// Particles of the planets: a pool of drifting particle clusters (ClusterEmitter), particles
// played at random times (FireflieTrigger), particles following an animator's loop count
// (FlowerParticleControl) and the walking dust coloured by planet (ChangeDustColor).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

class Animator;
class ParticleSystem;

class ClusterEmitter : public Behaviour {
public:
    std::vector<std::string> Clusters;  // object templates
    int MaxClusters = 8;
    float ClusterAcceleration = 0.2f, SpawnRate = 0.5f, LifeTime = 4.0f;
    Vector2 Size{0.8f, 1.2f}, Shape{0.5f, 2.0f};  // min/max ranges

    void Start() override;
    void Update() override;
    int ActiveClusters() const;
    int PoolSize() const { return static_cast<int>(pool.size()); }

private:
    struct Cluster {
        Ref<GameObject> object;
        float lifetime = 0.0f;
    };
    std::vector<Cluster> pool;
    Routine Spawner();
};

class FireflieTrigger : public Behaviour {
public:
    void Start() override;

private:
    Routine Flash();
};

class FlowerParticleControl : public Behaviour {
public:
    Ref<Animator> animator;
    Ref<ParticleSystem> particle;
    int loops = 0;
    bool playing = false;

    void Start() override;
    void Update() override;
};

class ChangeDustColor : public Behaviour {
public:
    std::string planet;
    Ref<ParticleSystem> dust;
    std::vector<Color> colors;  // entry p - 1 for planet p

    void Awake() override;
    // The planet of a scene name: its first character for a three-character name, else its
    // first two.
    static int PlanetOfScene(const std::string& sceneName);
};
