// SceneManager: the active scene, the run-wide scene, and loads by name.
#include "platform/core/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/core/ObjectLifetime.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {
struct PendingLoad {
    std::string name;
    SceneBuilder builder;
    std::shared_ptr<AsyncOperation> operation;
    int framesWaited = 0;
};

struct State {
    std::map<std::string, SceneBuilder> builders;
    SceneSource source;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> runWide;
    std::vector<PendingLoad> pending;
};
State& S()
{
    static State state;
    return state;
}

// A background load needs a few frames to reach 0.9, so a loading bar has something to show.
constexpr int framesToLoad = 3;

Result<SceneBuilder> FindBuilder(const std::string& name)
{
    State& s = S();
    if (auto it = s.builders.find(name); it != s.builders.end())
        return it->second;
    if (s.source)
        return s.source(name);
    return Error{"no scene named '" + name + "'"};
}

void Activate(PendingLoad& load)
{
    State& s = S();
    // The old scene is torn down before the new one is built, so nothing of it can see the
    // new scene's objects; what its OnDestroy handlers create lands in the new, empty scene.
    std::unique_ptr<Scene> old = std::move(s.active);
    s.active = std::make_unique<Scene>(load.name);
    old.reset();
    {
        AwakeBatch batch;
        load.builder(*s.active);
    }
    if (load.operation) {
        load.operation->progress = 1.0f;
        load.operation->isDone = true;
    }
    SceneManager::sceneLoaded.Invoke(load.name);
}
}  // namespace

std::vector<Scene*> LoadedScenes()
{
    State& s = S();
    std::vector<Scene*> scenes;
    if (s.runWide && !s.runWide->isUnloading())
        scenes.push_back(s.runWide.get());
    if (s.active && !s.active->isUnloading())
        scenes.push_back(s.active.get());
    return scenes;
}

bool IsLoadedScene(const Scene& scene)
{
    const State& s = S();
    return !scene.isUnloading() && (&scene == s.runWide.get() || &scene == s.active.get());
}

namespace SceneManager {
void RegisterScene(const std::string& name, SceneBuilder builder) { S().builders[name] = std::move(builder); }
void SetSceneSource(SceneSource source) { S().source = std::move(source); }
bool HasScene(const std::string& name) { return S().builders.count(name) > 0; }

void LoadScene(const std::string& name)
{
    Result<SceneBuilder> builder = FindBuilder(name);
    if (!builder) {
        Log::Error("LoadScene: " + builder.error());
        return;
    }
    S().pending.push_back({name, std::move(*builder), nullptr, framesToLoad});
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name)
{
    auto operation = std::make_shared<AsyncOperation>();
    Result<SceneBuilder> builder = FindBuilder(name);
    if (!builder) {
        Log::Error("LoadSceneAsync: " + builder.error());
        operation->error = builder.error();
        operation->isDone = true;
        return operation;
    }
    S().pending.push_back({name, std::move(*builder), operation, 0});
    return operation;
}

Scene& GetActiveScene()
{
    State& s = S();
    if (!s.active)
        s.active = std::make_unique<Scene>("Untitled");
    return *s.active;
}

Scene& RunWideScene()
{
    State& s = S();
    if (!s.runWide)
        s.runWide = std::make_unique<Scene>("DontDestroyOnLoad");
    return *s.runWide;
}

void DontDestroyOnLoad(GameObject& object) { ObjectLifetime::MoveRoot(object.transform().root().gameObject(), RunWideScene()); }

void ProcessLoads()
{
    State& s = S();
    // One switch per frame, in the order asked; a later direct load wins over background ones.
    for (PendingLoad& load : s.pending) {
        if (!load.operation)
            continue;
        if (load.framesWaited < framesToLoad) {
            ++load.framesWaited;
            // Exactly 0.9 at the hold: callers compare against it.
            load.operation->progress =
                load.framesWaited == framesToLoad ? 0.9f : 0.9f * static_cast<float>(load.framesWaited) / framesToLoad;
        }
    }
    for (size_t i = 0; i < s.pending.size(); ++i) {
        PendingLoad& load = s.pending[i];
        const bool ready = !load.operation || (load.framesWaited >= framesToLoad && load.operation->allowSceneActivation);
        if (!ready)
            continue;
        PendingLoad taken = std::move(load);
        s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(i));
        Activate(taken);
        return;
    }
}

void Reset()
{
    State& s = S();
    s.pending.clear();
    s.active.reset();
    s.runWide.reset();
    s.builders.clear();
    s.source = nullptr;
    sceneLoaded.Clear();
}
}  // namespace SceneManager
