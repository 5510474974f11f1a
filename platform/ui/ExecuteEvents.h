// ExecuteEvents: delivers one pointer event to the behaviours of an object that implement the
// handler interface, or bubbles it up to the nearest ancestor that has such a behaviour.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/ui/EventHandlers.h"

#include <vector>

namespace ExecuteEvents {

// The enabled handlers of type H on `go` itself (active objects only).
template <typename H>
std::vector<H*> HandlersOn(GameObject& go)
{
    std::vector<H*> found;
    if (!go.activeInHierarchy() || go.IsDestroyPending())
        return found;
    for (const auto& component : go.Components()) {
        if (component->IsDestroyPending())
            continue;
        auto* behaviour = component->AsBehaviour();
        if (behaviour == nullptr || !behaviour->enabled())
            continue;
        if (H* h = dynamic_cast<H*>(component.get()))
            found.push_back(h);
    }
    return found;
}

template <typename H>
bool CanHandle(GameObject& go)
{
    return !HandlersOn<H>(go).empty();
}

// Calls `fn` on every handler on `go`; true when there was one.
template <typename H, typename F>
bool Execute(GameObject* go, F&& fn)
{
    if (go == nullptr)
        return false;
    const Ref<GameObject> keep(go);
    // Collected as Refs: a handler may destroy or disable the others.
    std::vector<Ref<Component>> targets;
    for (H* h : HandlersOn<H>(*go))
        targets.emplace_back(dynamic_cast<Component*>(h));
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        if (c == nullptr || c->IsDestroyPending())
            continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && !b->isActiveAndEnabled())
            continue;
        fn(*dynamic_cast<H*>(c));
    }
    return !targets.empty();
}

// The nearest object from `go` up that has a handler of type H, or null.
template <typename H>
GameObject* GetEventHandler(GameObject* go)
{
    for (Transform* t = go != nullptr ? &go->transform() : nullptr; t != nullptr; t = t->parent())
        if (CanHandle<H>(t->gameObject()))
            return &t->gameObject();
    return nullptr;
}

// Executes on the nearest handler from `go` up; returns the object that handled it.
template <typename H, typename F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn)
{
    GameObject* target = GetEventHandler<H>(go);
    if (target != nullptr)
        Execute<H>(target, fn);
    return target;
}

}  // namespace ExecuteEvents
