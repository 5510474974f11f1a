// Routine: the coroutine type, its waits and the runner that steps them.
#include "platform/time/Routine.h"

#include "platform/time/Time.h"

#include <cstdio>
#include <exception>

// The routine library cannot use the engine's log (it sits below it), so errors go to stderr.
void Routine::promise_type::unhandled_exception()
{
    // Rethrowing is the way to reach the exception's type and message. Once this returns, the
    // coroutine goes to its final suspend point, so a failed routine counts as ended and a parent
    // awaiting it resumes as usual.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: a routine ended with an exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "error: a routine ended with an unknown exception\n");
    }
}

Routine::promise_type::~promise_type()
{
    // A suspended parent owns the routine it awaits. Destroying the outermost frame therefore
    // frees the whole chain, each promise destroying its own child.
    if (child)
        child.destroy();
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    // Without this test a self-move would destroy the frame it is meant to keep.
    if (this != &other) {
        if (handle)
            handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (handle)
        handle.destroy();
}

// Ownership of the frame moves into the awaiter, so the Routine being awaited no longer destroys
// it when it goes out of scope.
Routine::Awaiter Routine::operator co_await() && { return Awaiter{Release()}; }

bool Routine::Awaiter::await_ready()
{
    // Awaiting an empty routine finishes at once.
    if (!child)
        return true;
    child.resume();
    // The child ended without waiting, so its frame is freed here and the parent carries on
    // without suspending.
    if (child.done()) {
        child.destroy();
        child = {};
        return true;
    }
    return false;
}

// From here the parent's promise owns the child, and Step reaches it through the parent.
void Routine::Awaiter::await_suspend(Handle parent) { parent.promise().child = std::exchange(child, {}); }

bool Routine::Step(Handle h)
{
    if (!h || h.done())
        return false;
    promise_type& p = h.promise();
    // The innermost routine decides. If A awaits B and B awaits C, stepping A steps C first; when
    // C ends, B resumes in the same step, and if B ends too, so does A's wait.
    if (p.child) {
        if (Step(p.child))
            return true;
        // Freed and cleared before the resume below, because the parent may await another routine
        // there and store it in the same field.
        p.child.destroy();
        p.child = {};
    } else if (p.ready) {
        if (!p.ready())
            return true;
        // Cleared before resuming: the routine may set its next condition while it runs, and
        // clearing afterwards would lose it.
        p.ready = nullptr;
    }
    h.resume();
    return !h.done();
}

namespace Wait {
Condition Seconds(float seconds)
{
    // The end is fixed when the wait is created: at time 10, two seconds end at 12. The frame test
    // makes even a wait of 0 last until a later frame.
    const float end = Time::time + seconds;
    const int frame = Time::frameCount;
    return {[end, frame] { return Time::frameCount > frame && Time::time >= end; }};
}
Condition RealSeconds(float seconds)
{
    // This clock is neither scaled nor capped, so the wait also runs while timeScale is 0.
    const float end = Time::realtimeSinceStartup + seconds;
    const int frame = Time::frameCount;
    return {[end, frame] { return Time::frameCount > frame && Time::realtimeSinceStartup >= end; }};
}
Condition NextFrame()
{
    const int frame = Time::frameCount;
    return {[frame] { return Time::frameCount > frame; }};
}
Condition Until(std::function<bool()> predicate)
{
    const int frame = Time::frameCount;
    // The frame test comes first, so the predicate is not called in the frame that created the
    // wait.
    return {[frame, predicate = std::move(predicate)] { return Time::frameCount > frame && predicate(); }};
}
Condition While(std::function<bool()> predicate)
{
    const int frame = Time::frameCount;
    return {[frame, predicate = std::move(predicate)] { return Time::frameCount > frame && !predicate(); }};
}
}  // namespace Wait

RoutineRunner::~RoutineRunner()
{
    for (Entry& e : entries)
        if (e.handle)
            e.handle.destroy();
}

RoutineId RoutineRunner::Start(Routine routine)
{
    // Takes the frame out of the argument, whose destructor would otherwise destroy it when this
    // call returns.
    Routine::Handle h = routine.Release();
    if (!h)
        return 0;
    const RoutineId id = nextId++;
    // Entered before its first run, so that a StopAll made from inside the routine reaches it too.
    entries.push_back({id, h, false});
    // While this is above zero, Collect frees nothing. It is a count because a running routine may
    // call Start itself.
    ++executing;
    h.resume();
    --executing;
    // Look the entry up again: the first segment may have started other routines.
    // Read before Collect, which frees a routine that has already run to its end.
    const bool finished = h.done();
    for (Entry& e : entries) {
        if (e.id == id) {
            if (finished)
                e.stopped = true;
            break;
        }
    }
    Collect();
    return finished ? 0 : id;
}

void RoutineRunner::Stop(RoutineId id)
{
    // Only marks the entry; a running routine goes on to its next wait, and its frame is freed by
    // a later Collect. An unknown id changes nothing.
    for (Entry& e : entries)
        if (e.id == id)
            e.stopped = true;
    Collect();
}

void RoutineRunner::StopAll()
{
    for (Entry& e : entries)
        e.stopped = true;
    Collect();
}

bool RoutineRunner::IsRunning(RoutineId id) const
{
    for (const Entry& e : entries)
        if (e.id == id)
            return !e.stopped;
    return false;
}

size_t RoutineRunner::Count() const
{
    size_t n = 0;
    for (const Entry& e : entries)
        n += e.stopped ? 0 : 1;
    return n;
}

void RoutineRunner::Step()
{
    // Ids rise with each start. If nextId is 5 here, routine 5 started during this step is
    // skipped, as Start has already run its first part.
    const RoutineId firstNew = nextId;
    ++executing;
    // By index: routines may start or stop others while they run.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].stopped || entries[i].id >= firstNew)
            continue;
        // Copied out because a Start inside the routine can make the vector reallocate, which
        // would leave a reference to the entry dangling.
        Routine::Handle h = entries[i].handle;
        const RoutineId id = entries[i].id;
        const bool running = Routine::Step(h);
        if (!running) {
            // Re-find: the vector may have grown while the routine ran.
            for (Entry& e : entries)
                if (e.id == id)
                    e.stopped = true;
        }
    }
    --executing;
    Collect();
}

void RoutineRunner::Collect()
{
    // A frame still on the call stack must not be destroyed; the outermost Start or Step collects
    // once it is done.
    if (executing > 0)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].stopped) {
            entries[i].handle.destroy();
        } else {
            // Moves survivors down in their old order, so routines keep being stepped in the order
            // they started.
            entries[kept++] = entries[i];
        }
    }
    entries.resize(kept);
}
