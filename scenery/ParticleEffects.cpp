// The particle effects.
#include "scenery/ParticleEffects.h"

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Templates.h"
#include "platform/render/ParticleSystem.h"
#include "platform/time/Time.h"

#include <cmath>

namespace {
// Drives particle objects by timers, an animator value and the scene name. ClusterEmitter makes
// its objects once in Start and reuses them: an object's active flag marks it as taken, Spawner
// switches free ones on, and Update moves them and switches them off when their time is up. The
// other classes steer a single particle system each, two by playing it and one by setting its
// colours.
Quaternion RandomRotation()
{
    return Rotation::Euler(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f));
}

Vector3 InsideUnitSphere()
{
    // Draws points in the cube until one falls inside the sphere, which keeps the spread even;
    // about 52% pass, so two tries are usual.
    for (;;) {
        const Vector3 p(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}
}  // namespace

void ClusterEmitter::Start()
{
    pool.clear();
    for (int i = 0; i < MaxClusters && !Clusters.empty(); ++i) {
        const std::string& name = Clusters[static_cast<size_t>(Random::Range(0, static_cast<int>(Clusters.size())))];
        GameObject* c = Templates::Instantiate(name, transform().position(), RandomRotation());
        // A template that yields no object is skipped, so the pool can end up smaller than
        // MaxClusters.
        if (c == nullptr)
            continue;
        c->transform().SetParent(&transform(), true);
        c->SetActive(false);
        c->transform().localScale = Vector3(Random::Range(Size.x, Size.y));
        pool.push_back({Ref<GameObject>(c), 0.0f});
    }
    StartRoutine(Spawner());
}

Routine ClusterEmitter::Spawner()
{
    // By default eight ticks of 0.5 s use up eight clusters in 4 s, about when the first one's
    // LifeTime ends. When none is free, the tick passes without a spawn.
    for (;;) {
        co_await Wait::Seconds(SpawnRate);
        for (Cluster& c : pool) {
            GameObject* o = c.object.Get();
            if (o == nullptr || o->activeSelf())
                continue;
            Vector3 p = InsideUnitSphere();
            const Vector3 forward = transform().forward();
            p -= forward * glm::dot(p, forward);  // onto the plane across the emitter's forward axis
            // Shape scales the offset and is no minimum distance: a p of length 0.5 times 2.0
            // lands 1 unit away.
            o->transform().SetPositionAndRotation(transform().position() + p * Random::Range(Shape.x, Shape.y), RandomRotation());
            o->transform().localScale = Vector3(Random::Range(Size.x, Size.y));
            o->SetActive(true);
            c.lifetime = 0.0f;
            break;  // at most one per tick
        }
    }
}

void ClusterEmitter::Update()
{
    for (Cluster& c : pool) {
        GameObject* o = c.object.Get();
        if (o == nullptr || !o->activeSelf())
            continue;
        // ClusterAcceleration acts as a steady speed, since no velocity builds up: 0.2 over 4 s
        // drifts 0.8 units.
        o->transform().SetPosition(o->transform().position() + transform().forward() * ClusterAcceleration * Time::deltaTime);
        if (c.lifetime >= LifeTime)
            o->SetActive(false);
        else
            c.lifetime += Time::deltaTime;
    }
}

int ClusterEmitter::ActiveClusters() const
{
    int n = 0;
    for (const Cluster& c : pool)
        n += c.object.Get() != nullptr && c.object.Get()->activeSelf() ? 1 : 0;
    return n;
}

void FireflieTrigger::Start() { StartRoutine(Flash()); }

Routine FireflieTrigger::Flash()
{
    co_await Wait::Seconds(Random::Range(5.0f, 15.0f));
    // Drawn once per object, so each keeps its own fixed rhythm after the random first delay.
    const float every = Random::Range(10.0f, 35.0f);
    for (;;) {
        if (ParticleSystem* p = GetComponent<ParticleSystem>(); p != nullptr && !p->isPlaying())
            p->Play();
        co_await Wait::Seconds(every);
    }
}

void FlowerParticleControl::Start()
{
    if (particle.Get() == nullptr)
        particle = GetComponentInChildren<ParticleSystem>(true);
    if (ParticleSystem* p = particle.Get())
        p->Stop();
    playing = false;
}

void FlowerParticleControl::Update()
{
    Animator* a = animator.Get();
    ParticleSystem* p = particle.Get();
    if (a == nullptr || p == nullptr)
        return;
    loops = a->GetInteger("loopAnim");
    // A count of 1 changes nothing: 2 starts the particles, 1 lets them go on, 0 stops them. The
    // playing flag keeps Play and Stop from being repeated each frame.
    if (loops > 1 && !playing) {
        p->Play();
        playing = true;
    } else if (loops <= 0 && playing) {
        p->Stop();
        playing = false;
    }
}

// "305" gives 3, "1204" gives 12, and a name such as "Menu" gives 0 because its leading characters
// are not digits.
int ChangeDustColor::PlanetOfScene(const std::string& sceneName)
{
    const std::string digits = sceneName.size() == 3 ? sceneName.substr(0, 1) : sceneName.substr(0, 2);
    int planet = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        planet = planet * 10 + (c - '0');
    }
    return planet;
}

void ChangeDustColor::Awake()
{
    const int p = PlanetOfScene(SceneManager::GetActiveScene().name());
    planet = std::to_string(p);
    // Planet 0, or one beyond the colour list, leaves the dust with the colours it had.
    if (ParticleSystem* d = dust.Get(); d != nullptr && p >= 1 && p <= static_cast<int>(colors.size())) {
        d->startColor = colors[static_cast<size_t>(p - 1)];
        d->startColorAlt = colors[static_cast<size_t>(p - 1)];
    }
}
