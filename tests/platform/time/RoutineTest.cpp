// Routines: every kind of wait, nesting, stopping from inside, and dying with the owner.
#include "platform/time/Routine.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

namespace {
// The tests start coroutines on a component, step the engine frame by frame and read how far each
// routine has got from logs and counters. Those variables live in the test body and reach the
// routines by reference or pointer, so they must still exist whenever a routine is resumed. A
// routine runs inside StartRoutine up to its first wait and after that moves on while Frame or
// Frames runs, which is why the checks sit between frames.
class Host : public Behaviour {};

class RoutineTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        support::EngineTest::SetUp();
        hostRef = &GameObject::Create("host").AddComponent<Host>();
    }
    Ref<Host> hostRef;
    Host& host() { return *hostRef; }
};

// An entry is written after each wait, so the last one names the wait that has just ended. The
// coroutine keeps a reference to the log, not a copy.
Routine Steps(std::vector<std::string>& log)
{
    log.push_back("start");
    co_await Wait::NextFrame();
    log.push_back("frame");
    co_await Wait::Seconds(0.5f);
    log.push_back("seconds");
    co_await Wait::RealSeconds(0.5f);
    log.push_back("real");
}

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWait)
{
    std::vector<std::string> log;
    host().StartRoutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Frame(0.1f);
    EXPECT_EQ(log.back(), "frame");
}

Routine NoWait(int& runs)
{
    ++runs;
    co_return;
}

TEST_F(RoutineTest, ARoutineThatEndsWithoutWaitingRunsOnceAndLeavesNoId)
{
    int runs = 0;
    // Id 0 stands for a routine that was already over when StartRoutine returned.
    EXPECT_EQ(host().StartRoutine(NoWait(runs)), 0u);
    EXPECT_EQ(runs, 1);
    Frame(0.1f);
    EXPECT_EQ(runs, 1);
}

TEST_F(RoutineTest, GameSecondsStopWhileTheGameIsPausedButRealSecondsGoOn)
{
    std::vector<std::string> log;
    host().StartRoutine(Steps(log));
    Frame(0.1f);
    Time::timeScale = 0.0f;
    // Ten frames make a full second of real time, twice the wait, yet add no game time. The five
    // frames after the scale is restored supply the 0.5 s.
    Frames(10, 0.1f);
    EXPECT_EQ(log.back(), "frame") << "game time stands still";
    Time::timeScale = 1.0f;
    Frames(5, 0.1f);
    EXPECT_EQ(log.back(), "seconds");
    Time::timeScale = 0.0f;
    Frames(6, 0.1f);
    EXPECT_EQ(log.back(), "real") << "real seconds pass while paused";
}

Routine Child(int& stage)
{
    stage = 1;
    co_await Wait::NextFrame();
    stage = 2;
    co_await Wait::NextFrame();
    stage = 3;
}

Routine Parent(int& stage, bool& parentDone)
{
    co_await Child(stage);
    parentDone = true;
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd)
{
    int stage = 0;
    bool done = false;
    host().StartRoutine(Parent(stage, done));
    EXPECT_EQ(stage, 1);
    Frame();
    EXPECT_EQ(stage, 2);
    EXPECT_FALSE(done);
    Frame();
    EXPECT_EQ(stage, 3);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, UntilAndWhileCheckOncePerFrame)
{
    bool flag = false;
    int after = 0;
    // The lambda captures nothing because its closure is gone once this statement ends, while the
    // coroutine is still waiting. Parameters are kept in the coroutine's own frame.
    host().StartRoutine([](bool& f, int& a) -> Routine {
        co_await Wait::Until([&f] { return f; });
        a = 1;
        co_await Wait::While([&f] { return f; });
        a = 2;
    }(flag, after));
    Frames(3);
    EXPECT_EQ(after, 0);
    flag = true;
    Frame();
    EXPECT_EQ(after, 1);
    flag = false;
    Frame();
    EXPECT_EQ(after, 2);
}

TEST_F(RoutineTest, ARoutineMayStopAllRoutinesOfItsOwnerWhileRunning)
{
    int runs = 0;
    Host* self = &host();
    host().StartRoutine([](Host* h, int& n) -> Routine {
        co_await Wait::NextFrame();
        ++n;
        h->StopAllRoutines();
        co_await Wait::NextFrame();
        ++n;  // never reached
    }(self, runs));
    host().StartRoutine([](int& n) -> Routine {
        co_await Wait::NextFrame();
        co_await Wait::NextFrame();
        n += 100;  // stopped by the other before it gets here
    }(runs));
    Frames(5);
    // A first routine that went on would give 2, and a surviving second one would add 100.
    EXPECT_EQ(runs, 1);
}

struct Tracker {
    int* destroyed;
    ~Tracker() { ++*destroyed; }
};

TEST_F(RoutineTest, RoutinesDieWithTheirOwnerAndTheirLocalsAreDestroyed)
{
    int destroyed = 0;
    host().StartRoutine([](int* d) -> Routine {
        // The loop never ends, so the destructor can run only when the suspended coroutine itself
        // is destroyed.
        Tracker t{d};
        for (;;)
            co_await Wait::NextFrame();
    }(&destroyed));
    Frame();
    EXPECT_EQ(destroyed, 0);
    Destroy(host().gameObject());
    Frame();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyItsRoutine)
{
    int after = 0;
    host().StartRoutine([]() -> Routine {
        co_await Wait::NextFrame();
        throw std::runtime_error("boom");
    }());
    host().StartRoutine([](int& a) -> Routine {
        co_await Wait::NextFrame();
        // The second wait makes this routine resume in a frame after the one with the throw.
        co_await Wait::NextFrame();
        a = 1;
    }(after));
    Frames(3);
    EXPECT_EQ(after, 1);
}
}  // namespace
