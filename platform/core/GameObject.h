// GameObject: a named, tagged, layered node of a scene that owns its Transform and components.
// Created with GameObject::Create (or Scene::CreateObject, Templates::Instantiate); freed by
// Destroy at the end of the frame. Hold other objects through Ref<T>, never raw pointers.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class Scene;

class GameObject : public Object {
public:
    // A new active object in `parent`'s scene, or in the active scene when there is no parent.
    static GameObject& Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transformComponent; }
    Scene& scene() const { return *ownerScene; }

    bool activeSelf() const { return active; }
    bool activeInHierarchy() const;
    // Activating runs Awake (first time) and OnEnable of the enabled behaviours below; deactivating
    // runs OnDisable and stops their routines.
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }

    // Adds a component; on an active object its Awake and OnEnable run at once (or when the
    // current awake batch ends, see AwakeBatch).
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Replaces the plain Transform by a subclass (a RectTransform), keeping placement and
    // hierarchy. Only before other components reference the transform.
    template <typename T>
    T& UseTransform()
    {
        static_assert(std::is_base_of_v<Transform, T>, "UseTransform needs a Transform type");
        auto replacement = std::make_unique<T>();
        T& ref = *replacement;
        ReplaceTransform(std::move(replacement));
        return ref;
    }

    template <typename T>
    T* GetComponent() const
    {
        for (const auto& c : components)
            if (T* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyPending())
                return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : components)
            if (T* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyPending())
                found.push_back(t);
        return found;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&found](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        VisitSubtree(includeInactive, [&found](const GameObject& go) {
            for (T* t : go.GetComponents<T>())
                found.push_back(t);
            return true;
        });
        return found;
    }
    template <typename T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = &transform(); t != nullptr; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>())
                return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Calls the handler named `operation` on this object's behaviours (active objects only).
    void SendMessage(const std::string& operation, const MessageArg& arg = {}) const;
    // The same, on this object and every active object below it.
    void BroadcastMessage(const std::string& operation, const MessageArg& arg = {}) const;

    // Scene-wide look-ups over every loaded scene, active objects only.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // Visits this object and its descendants depth first; `visit` returns false to stop.
    template <typename F>
    bool VisitSubtree(bool includeInactive, F&& visit) const
    {
        if (!includeInactive && !activeInHierarchy())
            return true;
        return VisitFrom(includeInactive, visit);
    }

private:
    friend class Scene;
    friend class ObjectLifetime;
    GameObject() = default;

    template <typename F>
    bool VisitFrom(bool includeInactive, F&& visit) const
    {
        if (IsDestroyPending())
            return true;
        if (!visit(*this))
            return false;
        for (Transform* child : transform().Children()) {
            const GameObject& go = child->gameObject();
            if (!includeInactive && !go.activeSelf())
                continue;
            if (!go.VisitFrom(includeInactive, visit))
                return false;
        }
        return true;
    }
    void Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> replacement);

    std::vector<std::unique_ptr<Component>> components;  // components[0] is the transform
    Transform* transformComponent = nullptr;
    Scene* ownerScene = nullptr;
    size_t sceneIndex = 0;  // position in the scene's object list
    bool active = true;
    // activeInHierarchy as of a hierarchy version: asked many times a frame, it changes rarely.
    mutable uint64_t activeVersion = ~uint64_t{0};
    mutable bool activeAnswer = true;
};

// Component accessors that need GameObject (the plain ones are in Component.cpp).
template <typename T>
T* Component::GetComponent() const
{
    return owner->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const
{
    return owner->GetComponentInParent<T>();
}

// Marks the object (a game object with everything below it, or one component) for destruction
// at the end of this frame: until then it stays valid; afterwards every Ref to it reads null.
void Destroy(Object* object);
inline void Destroy(Object& object) { Destroy(&object); }
template <typename T>
void Destroy(const Ref<T>& ref)
{
    Destroy(static_cast<Object*>(ref.Get()));
}
// Destroys after `seconds` of game time.
void Destroy(Object* object, float seconds);

// Runs Awake of components added while it lives only when it ends, so that a whole hierarchy
// (a scene being built, a template being instantiated) exists before any of it wakes.
class AwakeBatch {
public:
    AwakeBatch();
    ~AwakeBatch();
    AwakeBatch(const AwakeBatch&) = delete;
    AwakeBatch& operator=(const AwakeBatch&) = delete;
};
