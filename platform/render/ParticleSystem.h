// ParticleSystem: CPU particles drawn as camera-facing quads (flames, smoke, sparkles, dust).
// It simulates in Update on game time: emission per second and timed bursts while playing,
// start values picked between a min and a max, gravity, colour and size over each lifetime.
#pragma once
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <vector>

struct MinMax {
    float min = 1.0f;
    float max = 1.0f;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 10;
};

enum class ParticleShape { Point, Sphere, Cone };
enum class ParticleSpace { Local, World };

struct Particle {
    Vector3 position{0.0f};  // in the system's simulation space
    Vector3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    float rotation = 0.0f;  // degrees about the view axis
    float spin = 0.0f;      // degrees per second
    Color color{1, 1, 1, 1};
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem();

    // --- main module
    float duration = 1.0f;  // one cycle, seconds
    bool loop = true;
    bool playOnAwake = true;
    MinMax startLifetime{1.0f};
    MinMax startSpeed{1.0f};
    MinMax startSize{0.2f};
    MinMax startRotation{0.0f};    // degrees
    MinMax angularVelocity{0.0f};  // degrees per second
    Color startColor{1, 1, 1, 1};
    Color startColorAlt{1, 1, 1, 1};  // each particle picks between startColor and this
    float gravityModifier = 0.0f;     // times 9.81 downward
    float drag = 0.0f;                // velocity lost per second (fraction)
    int maxParticles = 500;
    ParticleSpace simulationSpace = ParticleSpace::World;
    // --- emission
    float rateOverTime = 10.0f;  // particles per second while playing
    std::vector<ParticleBurst> bursts;
    // --- shape: where particles start and which way they go
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.1f;
    float shapeAngle = 25.0f;  // cone half-angle, degrees; the cone opens along the object's +z
    // --- over lifetime: colour multiplies start colour (alpha fades), size multiplies start size
    Color colorOverLifetimeStart{1, 1, 1, 1};
    Color colorOverLifetimeEnd{1, 1, 1, 0};
    float sizeOverLifetimeStart = 1.0f;
    float sizeOverLifetimeEnd = 1.0f;

    void Play();
    // Stops emitting; live particles fade out their lifetimes (clear = remove them at once).
    void Stop(bool clear = false);
    void Clear() { particles.clear(); }
    void Pause() { paused = true; }
    // Emits `count` particles at once, playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing; }
    // Playing, or still showing particles.
    bool IsAlive() const { return playing || !particles.empty(); }
    int particleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    float time() const { return cycleTime; }
    // Advances by `dt` seconds (Update calls it with the frame's game time).
    void Simulate(float dt);
    void SetSeed(uint32_t seed) { rng = seed == 0 ? 1u : seed; }
    // The current colour and size of a particle after the over-lifetime curves.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void Awake() override;
    void Update() override;

private:
    void EmitOne();
    float Random01();

    std::vector<Particle> particles;
    bool playing = false;
    bool paused = false;
    float cycleTime = 0.0f;
    float emitCarry = 0.0f;
    size_t nextBurst = 0;
    uint32_t rng = 0x9e3779b9u;
};
