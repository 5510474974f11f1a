// ParticleSystem: emission, integration and the over-lifetime curves.
#include "platform/render/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"

#include <algorithm>

// Spawns, moves and expires particles on the CPU. Update passes the frame time to Simulate, which
// emits from the rate and the bursts while playing, then ages and moves the stored particles and
// erases those past their lifetime. Play sorts the bursts because one running index walks them in
// time order. Stop ends emission, but particles left alive keep moving until they expire. Colour
// and size over lifetime are worked out from a particle's age on request and are not stored.
ParticleSystem::ParticleSystem()
{
    auto m = std::make_shared<Material>("Particle", ShaderKind::Additive);
    SetSharedMaterial(m);
}

void ParticleSystem::Awake()
{
    if (playOnAwake)
        Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

void ParticleSystem::Play()
{
    // On a paused system that is still playing this only resumes; the cycle is not restarted.
    paused = false;
    if (playing)
        return;
    playing = true;
    cycleTime = 0.0f;
    emitCarry = 0.0f;
    nextBurst = 0;
    std::sort(bursts.begin(), bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear)
{
    playing = false;
    if (clear)
        particles.clear();
}

float ParticleSystem::Random01()
{
    // xorshift32: cheap, deterministic per system, good enough for sparkles.
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    // The low 24 bits fit a float exactly, so the result reaches 0 but never 1. The state must not
    // be zero, because the shifts would keep it there.
    return static_cast<float>(rng & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne()
{
    if (static_cast<int>(particles.size()) >= maxParticles)
        return;
    auto pick = [this](const MinMax& r) { return r.min + (r.max - r.min) * Random01(); };
    Vector3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    switch (shape) {
    case ParticleShape::Point: break;
    case ParticleShape::Sphere: {
        const float u = Random01() * 2.0f - 1.0f, a = Random01() * 2.0f * Mathf::PI;
        const float s = std::sqrt(std::max(0.0f, 1.0f - u * u));
        dir = Vector3(s * std::cos(a), u, s * std::sin(a));
        // The cube root spreads points evenly through the volume; a plain random radius would
        // crowd them near the centre.
        pos = dir * (shapeRadius * std::cbrt(Random01()));
        break;
    }
    case ParticleShape::Cone: {
        const float a = Random01() * 2.0f * Mathf::PI, r = std::sqrt(Random01());
        pos = Vector3(std::cos(a) * r * shapeRadius, std::sin(a) * r * shapeRadius, 0.0f);
        // The tilt grows with the distance from the axis: straight ahead in the middle, shapeAngle
        // at the rim.
        const float spread = std::tan(shapeAngle * Mathf::Deg2Rad) * r;
        dir = Vec3::Normalized(Vector3(std::cos(a) * spread, std::sin(a) * spread, 1.0f));
        break;
    }
    }
    Particle p;
    const float speed = pick(startSpeed);
    // World particles take the transform once at birth, so moving the object later does not drag
    // them along.
    if (simulationSpace == ParticleSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // The lower limit keeps ColorOf and SizeOf from dividing by zero.
    p.lifetime = std::max(0.001f, pick(startLifetime));
    p.size = pick(startSize);
    p.rotation = pick(startRotation);
    p.spin = pick(angularVelocity);
    p.color = Color::Lerp(startColor, startColorAlt, Random01());
    particles.push_back(p);
}

void ParticleSystem::Simulate(float dt)
{
    if (paused || dt <= 0.0f)
        return;
    if (playing) {
        cycleTime += dt;
        emitCarry += rateOverTime * dt;
        // The fraction carries over: at rate 30 and dt 0.05 the first step emits 1 and keeps 0.5,
        // and the next emits 2.
        while (emitCarry >= 1.0f) {
            EmitOne();
            emitCarry -= 1.0f;
        }
        auto fireUpTo = [this](float t) {
            for (; nextBurst < bursts.size() && bursts[nextBurst].time <= t; ++nextBurst)
                Emit(bursts[nextBurst].count);
        };
        // Remaining bursts must fire before the wrap resets the index. With duration 2 and
        // cycleTime 2.3, the rest of this cycle fires here, then time becomes 0.3 and bursts up to
        // 0.3 fire again.
        fireUpTo(std::min(cycleTime, duration));
        if (cycleTime >= duration) {
            if (loop) {
                const float d = std::max(duration, 1e-3f);
                while (cycleTime >= d)
                    cycleTime -= d;
                nextBurst = 0;
                fireUpTo(cycleTime);
            } else {
                playing = false;
            }
        }
    }
    const Vector3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    // Clamped at zero so that strong drag or a long step stops a particle instead of reversing it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

Color ParticleSystem::ColorOf(const Particle& p) const
{
    const float t = Mathf::Clamp01(p.age / p.lifetime);
    const Color k = Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
    return {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
}

float ParticleSystem::SizeOf(const Particle& p) const
{
    const float t = Mathf::Clamp01(p.age / p.lifetime);
    return p.size * Mathf::LerpUnclamped(sizeOverLifetimeStart, sizeOverLifetimeEnd, t);
}
