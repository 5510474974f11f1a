// Routines: timed behaviour written as C++20 coroutines, `co_await Wait::Seconds(2)`.
// A routine belongs to the RoutineRunner (a behaviour's) that started it and dies with it, so
// its `this` is valid whenever its body runs. Anything else it touches must be re-checked after
// every wait. Main thread only.
#pragma once
#include "platform/time/Coroutine.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class Routine {
public:
    struct promise_type {
        // The leaf wait: resume once this returns true. Empty: resume at the next step.
        std::function<bool()> ready;
        // A routine being awaited: it runs first, and this one resumes when it ends.
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle); }
    bool done() const { return !handle || handle.done(); }
    // Gives up ownership of the frame (the runner takes it).
    Handle Release() { return std::exchange(handle, {}); }

    // `co_await other;` runs `other` at once until its first wait, then resumes this routine
    // when `other` has ended.
    struct Awaiter {
        Handle child;
        bool await_ready();
        void await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() &&;

    // Advances the routine whose wait is over; false once it has ended. For runners and tests.
    static bool Step(Handle h);

private:
    Handle handle;
};

// A caution for g++ 12: a lambda with non-trivial captures (a shared_ptr, a std::string)
// written inside the co_await expression, `co_await Wait::Until([p] { ... })`, can have its
// captures destroyed too early (a compiler fault with temporaries in co_await operands). Keep
// such state in the routine's locals and capture plain values or references to the locals.
namespace Wait {
// A leaf wait on a condition.
struct Condition {
    std::function<bool()> ready;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().ready = std::move(ready); }
    void await_resume() const noexcept {}
};
// Game seconds (stops while the time scale is 0). Always at least until the next frame.
Condition Seconds(float seconds);
// Real seconds, regardless of the time scale.
Condition RealSeconds(float seconds);
// Until the next frame's routine step.
Condition NextFrame();
// Until `predicate` holds, checked once per frame (first on the next frame).
Condition Until(std::function<bool()> predicate);
// While `predicate` holds.
Condition While(std::function<bool()> predicate);
}  // namespace Wait

using RoutineId = uint32_t;

// The routines of one owner. Stopping a routine (or all) while one of them runs is safe: frames
// are destroyed only when none of them is executing.
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Runs the routine at once until its first wait; returns 0 when it already ended.
    RoutineId Start(Routine routine);
    void Stop(RoutineId id);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    size_t Count() const;
    // Resumes every routine whose wait is over. Routines started during the step are not
    // resumed again in it.
    void Step();

private:
    struct Entry {
        RoutineId id = 0;
        Routine::Handle handle;
        bool stopped = false;
    };
    void Collect();

    std::vector<Entry> entries;
    RoutineId nextId = 1;
    int executing = 0;
};
