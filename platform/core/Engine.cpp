// Engine: the frame loop of Engine.h.
#include "platform/core/Engine.h"

#include "platform/core/GameObject.h"
#include "platform/core/ObjectLifetime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Templates.h"
#include "platform/time/Time.h"

#include <mutex>
#include <vector>

namespace {
struct System {
    int id;
    Engine::Phase phase;
    std::function<void()> fn;
};
std::vector<System>& Systems()
{
    static std::vector<System> systems;
    return systems;
}
int nextSystemId = 1;

std::mutex postedMutex;
std::vector<std::function<void()>>& Posted()
{
    static std::vector<std::function<void()>> posted;
    return posted;
}

float fixedAccumulator = 0.0f;

void RunSystems(Engine::Phase phase)
{
    // Copy: a system may add or remove systems.
    std::vector<System> snapshot = Systems();
    for (const System& s : snapshot)
        if (s.phase == phase)
            s.fn();
}

void RunPosted()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        work.swap(Posted());
    }
    for (auto& fn : work)
        fn();
}

// The behaviours of active objects, in hierarchy order, the run-wide scene first. Disabled ones
// are included: their routines go on, as only deactivating an object stops them.
std::vector<Ref<Behaviour>> ActiveBehaviours()
{
    std::vector<Ref<Behaviour>> list;
    for (Scene* scene : LoadedScenes()) {
        scene->Visit(false, [&list](const GameObject& go) {
            for (const auto& c : go.Components())
                if (auto* b = c->AsBehaviour(); b != nullptr && !b->IsDestroyPending())
                    list.push_back(Ref<Behaviour>(b));
            return true;
        });
    }
    return list;
}

template <typename F>
void ForEachRunning(const std::vector<Ref<Behaviour>>& list, F&& call)
{
    for (const Ref<Behaviour>& r : list) {
        Behaviour* b = r.Get();
        // Re-checked one by one: an earlier call may have disabled or destroyed this one.
        if (b != nullptr && b->isActiveAndEnabled())
            call(*b);
    }
}
} // namespace

void Engine::Tick(float realSeconds)
{
    Time::BeginFrame(realSeconds);
    ObjectLifetime::MarkDueDestroys();
    RunPosted();
    SceneManager::ProcessLoads();
    RunSystems(Phase::EarlyUpdate);

    std::vector<Ref<Behaviour>> list = ActiveBehaviours();
    // Start runs before the first Update; behaviours added by a Start wait for the next frame.
    ForEachRunning(list, [](Behaviour& b) {
        if (!b.started) {
            b.started = true;
            b.Start();
        }
    });
    list = ActiveBehaviours();

    fixedAccumulator += Time::deltaTime;
    const float frameDelta = Time::deltaTime;
    while (Time::fixedDeltaTime > 0.0f && fixedAccumulator >= Time::fixedDeltaTime - 1e-6f) {
        fixedAccumulator -= Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        ForEachRunning(list, [](Behaviour& b) {
            if (b.started)
                b.FixedUpdate();
        });
        RunSystems(Phase::FixedStep);
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }

    ForEachRunning(list, [](Behaviour& b) {
        if (b.started)
            b.Update();
    });
    // Routines of inactive objects were stopped; those of disabled behaviours go on.
    for (const Ref<Behaviour>& r : ActiveBehaviours())
        if (Behaviour* b = r.Get(); b != nullptr && !b->IsDestroyPending() && b->gameObject().activeInHierarchy())
            b->routines.Step();
    ForEachRunning(list, [](Behaviour& b) {
        if (b.started)
            b.LateUpdate();
    });

    RunSystems(Phase::LateFrame);
    RunSystems(Phase::Render);
    ObjectLifetime::Flush();
}

void Engine::Run(int frames, float realSeconds)
{
    for (int i = 0; i < frames; ++i)
        Tick(realSeconds);
}

int Engine::AddSystem(Phase phase, std::function<void()> system)
{
    const int id = nextSystemId++;
    Systems().push_back({id, phase, std::move(system)});
    return id;
}

void Engine::RemoveSystem(int id)
{
    std::erase_if(Systems(), [id](const System& s) { return s.id == id; });
}

bool Engine::HasSystem(int id)
{
    for (const System& s : Systems())
        if (s.id == id)
            return true;
    return false;
}

void Engine::Post(std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(postedMutex);
    Posted().push_back(std::move(fn));
}

void Engine::Reset()
{
    SceneManager::Reset();
    ObjectLifetime::ClearQueues();
    Templates::Clear();
    Systems().clear();
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        Posted().clear();
    }
    fixedAccumulator = 0.0f;
    Time::Reset();
}
