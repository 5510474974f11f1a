// Engine: the frame loop of Engine.h.
#include "platform/core/Engine.h"

#include "platform/core/GameObject.h"
#include "platform/core/ObjectLifetime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Templates.h"
#include "platform/time/Time.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace {
struct System {
    int id;
    Engine::Phase phase;
    // Shared, so a phase's snapshot keeps a system that removes itself alive while it runs.
    std::shared_ptr<const std::function<void()>> fn;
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
float lastFrameSeconds = 0.0f;

void RunSystems(Engine::Phase phase)
{
    // A snapshot: a system may add or remove systems. Its buffer is kept from frame to frame.
    static std::vector<std::shared_ptr<const std::function<void()>>> spare;
    std::vector<std::shared_ptr<const std::function<void()>>> snapshot;
    snapshot.swap(spare);
    for (const System& s : Systems())
        if (s.phase == phase)
            snapshot.push_back(s.fn);
    for (const auto& fn : snapshot)
        (*fn)();
    snapshot.clear();
    spare.swap(snapshot);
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

using BehaviourList = std::shared_ptr<const std::vector<Ref<Behaviour>>>;

// The behaviours of active objects, in hierarchy order, the run-wide scene first. Disabled ones
// are included: their routines go on, as only deactivating an object stops them. Made again only
// after the hierarchy changed; a list in use stays alive while a newer one replaces it.
BehaviourList ActiveBehaviours()
{
    static BehaviourList cached;
    static uint64_t version = 0;
    if (cached && version == HierarchyVersion())
        return cached;
    auto list = std::make_shared<std::vector<Ref<Behaviour>>>();
    for (Scene* scene : LoadedScenes()) {
        scene->Visit(false, [&list](const GameObject& go) {
            for (const auto& c : go.Components())
                if (auto* b = c->AsBehaviour(); b != nullptr && !b->IsDestroyPending())
                    list->push_back(Ref<Behaviour>(b));
            return true;
        });
    }
    cached = std::move(list);
    version = HierarchyVersion();
    return cached;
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
}  // namespace

void Engine::Tick(float realSeconds)
{
    const auto started = std::chrono::steady_clock::now();
    Time::BeginFrame(realSeconds);
    ObjectLifetime::MarkDueDestroys();
    RunPosted();
    SceneManager::ProcessLoads();
    RunSystems(Phase::EarlyUpdate);

    BehaviourList list = ActiveBehaviours();
    // Start runs before the first Update; behaviours added by a Start wait for the next frame.
    ForEachRunning(*list, [](Behaviour& b) {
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
        ForEachRunning(*list, [](Behaviour& b) {
            if (b.started)
                b.FixedUpdate();
        });
        RunSystems(Phase::FixedStep);
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }

    ForEachRunning(*list, [](Behaviour& b) {
        if (b.started)
            b.Update();
    });
    // Routines of inactive objects were stopped; those of disabled behaviours go on.
    const BehaviourList stepping = ActiveBehaviours();
    for (const Ref<Behaviour>& r : *stepping)
        if (Behaviour* b = r.Get(); b != nullptr && !b->IsDestroyPending() && b->gameObject().activeInHierarchy())
            b->routines.Step();
    ForEachRunning(*list, [](Behaviour& b) {
        if (b.started)
            b.LateUpdate();
    });

    RunSystems(Phase::LateFrame);
    RunSystems(Phase::Render);
    ObjectLifetime::Flush();
    lastFrameSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
}

float Engine::LastFrameSeconds() { return lastFrameSeconds; }

void Engine::Run(int frames, float realSeconds)
{
    for (int i = 0; i < frames; ++i)
        Tick(realSeconds);
}

int Engine::AddSystem(Phase phase, std::function<void()> system)
{
    const int id = nextSystemId++;
    Systems().push_back({id, phase, std::make_shared<const std::function<void()>>(std::move(system))});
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
    lastFrameSeconds = 0.0f;
    Time::Reset();
}
