// Behaviour: enabling, routines, delayed calls and named messages.
#include "platform/core/Behaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

// Switches a behaviour on and off and gives it routines, delayed calls and messages by name. A
// delayed call is a routine that waits and then runs its function; its id is kept in a list so
// that cancelling stops these calls and leaves other routines alone. A delayed call by name ends
// in the same handler table that ReceiveMessage searches.
Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value)
{
    if (enabledSelf == value)
        return;
    enabledSelf = value;
    // On an inactive object only the flag changes; WakeComponent reads it once the object becomes
    // active and calls OnEnable then.
    if (IsDestroyPending() || !gameObject().activeInHierarchy())
        return;
    if (value) {
        if (!awoken) {
            awoken = true;
            Awake();
        }
        // Awake may have disabled this behaviour again, or enabled it through a nested call, so
        // both flags are tested here. enableNotified is set before the hook runs, which keeps
        // OnEnable and OnDisable paired.
        if (enabledSelf && !enableNotified) {
            enableNotified = true;
            OnEnable();
        }
    } else if (enableNotified) {
        enableNotified = false;
        OnDisable();
    }
}

bool Behaviour::isActiveAndEnabled() const { return enabledSelf && !IsDestroyPending() && gameObject().activeInHierarchy(); }

RoutineId Behaviour::StartRoutine(Routine routine)
{
    // Routines only run on active objects: one started on an inactive object would never resume.
    if (!gameObject().activeInHierarchy()) {
        Log::Error("StartRoutine: '" + name() + "' is inactive; a routine cannot start on it");
        return 0;
    }
    return routines.Start(std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { routines.Stop(id); }
void Behaviour::StopAllRoutines()
{
    routines.StopAll();
    invokes.clear();
}

namespace {
Routine InvokeAfter(float seconds, std::function<void()> fn)
{
    co_await Wait::Seconds(seconds);
    fn();
}
}  // namespace

RoutineId Behaviour::Invoke(float seconds, std::function<void()> fn)
{
    RoutineId id = StartRoutine(InvokeAfter(seconds, std::move(fn)));
    // Id 0 means StartRoutine refused because the object is inactive, so there is nothing to
    // cancel later.
    if (id != 0)
        invokes.push_back(id);
    return id;
}

RoutineId Behaviour::Invoke(const std::string& operation, float seconds)
{
    return Invoke(seconds, [this, operation] {
        if (!ReceiveMessage(operation))
            Log::Error("Invoke: '" + name() + "' has no operation named '" + operation + "'");
    });
}

void Behaviour::CancelInvoke()
{
    for (RoutineId id : invokes)
        routines.Stop(id);
    invokes.clear();
}

bool Behaviour::IsInvoking() const
{
    // Ids of finished calls stay in the list, so the runner is asked about each.
    for (RoutineId id : invokes)
        if (routines.IsRunning(id))
            return true;
    return false;
}

void Behaviour::HandleMessage(const std::string& operation, std::function<void()> handler)
{
    messageHandlers[operation] = [h = std::move(handler)](const MessageArg&) { h(); };
}

void Behaviour::HandleMessage(const std::string& operation, std::function<void(const MessageArg&)> handler)
{
    messageHandlers[operation] = std::move(handler);
}

bool Behaviour::ReceiveMessage(const std::string& operation, const MessageArg& arg)
{
    auto it = messageHandlers.find(operation);
    if (it == messageHandlers.end())
        return false;
    // Copy: the handler may replace itself.
    std::function<void(const MessageArg&)> handler = it->second;
    handler(arg);
    return true;
}
