// SceneManager: scenes loaded by name. A scene is built by the builder registered for its name,
// or by the scene source (level scenes come from files). Loads take effect at the start of the
// next frame; background loads report progress up to 0.9 and wait there until activation is
// allowed.
#pragma once
#include "platform/core/Event.h"
#include "platform/core/Result.h"

#include <functional>
#include <memory>
#include <string>

class Scene;
class GameObject;

using SceneBuilder = std::function<void(Scene&)>;
// Finds the builder of a scene that has no registered one (a level id); an error when there is
// no such scene or its data is bad. Called when the load is requested.
using SceneSource = std::function<Result<SceneBuilder>(const std::string& name)>;

// A background load in progress.
class AsyncOperation {
public:
    float progress = 0.0f;
    bool isDone = false;
    // False holds the load at 0.9 until set to true.
    bool allowSceneActivation = true;
    int priority = 0;
    // Set when the scene could not be found or built; the load then ends without a switch.
    std::string error;
};

namespace SceneManager {
void RegisterScene(const std::string& name, SceneBuilder builder);
void SetSceneSource(SceneSource source);
bool HasScene(const std::string& name);

// Replaces the active scene at the start of the next frame.
void LoadScene(const std::string& name);
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

Scene& GetActiveScene();
// The scene that survives loads.
Scene& RunWideScene();
// Moves a root object (with everything below it) to the run-wide scene.
void DontDestroyOnLoad(GameObject& object);

// Raised after a scene has been built and become active, with its name.
inline Event<const std::string&> sceneLoaded;

// Called by the frame loop: switches scenes whose load is ready.
void ProcessLoads();
// Drops every scene and registration (tests, the headless host between runs).
void Reset();
}  // namespace SceneManager
