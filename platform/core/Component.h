// Component: a part of a game object (its transform, a collider, a renderer, a behaviour).
// The game object owns its components; they never outlive it.
#pragma once
#include "platform/core/Object.h"

#include <string>

class Behaviour;
class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;
    // The behaviour this is, or null: the frame loop asks it of every component each frame,
    // where a dynamic_cast would cost a type-name comparison each time.
    virtual Behaviour* AsBehaviour() { return nullptr; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend class ObjectLifetime;
    GameObject* owner = nullptr;
};
