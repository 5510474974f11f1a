// Scene: a named set of game objects, owning them all. The active scene is replaced on every
// scene load; the run-wide scene holds what DontDestroyOnLoad moved there.
#pragma once
#include "platform/core/GameObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Scene {
public:
    explicit Scene(std::string name);
    // Tears everything down at once: OnDisable, OnDestroy, then frees.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return sceneName; }
    GameObject& CreateObject(const std::string& name, Transform* parent = nullptr);
    const std::vector<Transform*>& RootTransforms() const { return roots; }
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t ObjectCount() const { return objects.size(); }
    bool isUnloading() const { return unloading; }

    // Depth first over the roots in order; `visit` returns false to stop.
    template <typename F>
    bool Visit(bool includeInactive, F&& visit) const
    {
        // Index loop: a visit may add roots.
        for (size_t i = 0; i < roots.size(); ++i)
            if (!roots[i]->gameObject().VisitSubtree(includeInactive, visit))
                return false;
        return true;
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class ObjectLifetime;

    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject& object);

    std::string sceneName;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Transform*> roots;
    bool unloading = false;
};

// Every loaded scene: the run-wide one first, then the active one.
std::vector<Scene*> LoadedScenes();
// Whether `scene` is one of those (no list made: asked per object in per-frame look-ups).
bool IsLoadedScene(const Scene& scene);

// Counts every change that can alter the answer of a scene-wide look-up: objects and components
// added or freed, activation, parents and sibling order, destruction marks, scenes loaded and
// unloaded. The per-frame look-ups keep their last answer while it stays the same.
uint64_t HierarchyVersion();
void NoteHierarchyChange();

// Scene-wide component look-ups.
template <typename T>
T* FindObjectOfType(bool includeInactive = false)
{
    T* found = nullptr;
    for (Scene* scene : LoadedScenes()) {
        scene->Visit(includeInactive, [&found](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// Every frame the physics, navigation and drawing ask for all of one kind; the walk over the
// scenes runs again only after the hierarchy changed.
template <typename T>
const std::vector<T*>& FindObjectsOfTypeCached(bool includeInactive = false)
{
    struct Answer {
        uint64_t version = ~uint64_t{0};
        std::vector<T*> found;
    };
    static Answer answers[2];
    Answer& a = answers[includeInactive ? 1 : 0];
    if (a.version != HierarchyVersion()) {
        a.found.clear();
        for (Scene* scene : LoadedScenes()) {
            scene->Visit(includeInactive, [&a](const GameObject& go) {
                for (const auto& c : go.Components())
                    if (T* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyPending())
                        a.found.push_back(t);
                return true;
            });
        }
        a.version = HierarchyVersion();
    }
    return a.found;
}

// A copy: the caller may change the hierarchy while it walks the list.
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false)
{
    return FindObjectsOfTypeCached<T>(includeInactive);
}
