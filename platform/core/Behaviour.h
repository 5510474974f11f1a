// Behaviour: a component with a lifecycle (Awake, OnEnable, Start, FixedUpdate, Update,
// LateUpdate, OnDisable, OnDestroy), routines, delayed calls and handlers for named messages.
// The engine calls the hooks in the order of Engine.h; disabling stops the routines.
#pragma once
#include "platform/core/Component.h"
#include "platform/time/Routine.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <variant>

class Collider;

// An optional argument of a named message or an animation event.
using MessageArg = std::variant<std::monostate, int, float, std::string>;

class Behaviour : public Component {
public:
    ~Behaviour() override;
    Behaviour* AsBehaviour() final { return this; }

    // Enabling or disabling calls OnEnable / OnDisable when the object is active.
    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Runs at once until the routine's first wait, then each frame after Update.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const { return routines.IsRunning(id); }

    // Calls `fn` after `seconds` of game time, unless this behaviour is disabled first.
    RoutineId Invoke(float seconds, std::function<void()> fn);
    // Calls the message handler `operation` after `seconds` of game time.
    RoutineId Invoke(const std::string& operation, float seconds);
    void CancelInvoke();
    bool IsInvoking() const;

    // Named operations that messages (SendMessage, BroadcastMessage) and animation events reach.
    void HandleMessage(const std::string& operation, std::function<void()> handler);
    void HandleMessage(const std::string& operation, std::function<void(const MessageArg&)> handler);
    // True when this behaviour has a handler for `operation` (and it ran).
    bool ReceiveMessage(const std::string& operation, const MessageArg& arg = {});

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Trigger volumes: `other` is the collider of the other object.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    Behaviour() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    friend class ObjectLifetime;

    RoutineRunner routines;
    std::vector<RoutineId> invokes;
    std::unordered_map<std::string, std::function<void(const MessageArg&)>> messageHandlers;
    bool enabledSelf = true;
    bool awoken = false;
    bool started = false;
    // OnEnable has run and OnDisable has not (yet).
    bool enableNotified = false;
};
