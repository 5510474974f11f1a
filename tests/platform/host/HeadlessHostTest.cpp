// The headless host: a fixed clock, the screen size it was given, and scripted input that a
// behaviour sees in the same frame's Update.
#include "platform/host/headless/HeadlessHost.h"
#include "platform/core/GameObject.h"
#include "platform/services/Device.h"
#include "platform/time/Time.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {
class TouchWatcher : public Behaviour {
public:
    // One entry for each Update that sees a touch; frames without one add nothing, so the list is
    // the exact run of phases.
    std::vector<TouchPhase> seen;
    int updates = 0;
    void Update() override
    {
        updates++;
        if (Input::touchCount() > 0)
            seen.push_back(Input::GetTouch(0).phase);
    }
};

class HeadlessHostTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Input and Device hold static state that outlives a test, so it is reset both before and
        // after.
        Input::Reset();
        Device::Reset();
    }
    void TearDown() override
    {
        Input::Reset();
        Device::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(HeadlessHostTest, RunsOnAFixedClockAtItsScreenSize)
{
    HeadlessHost host({720, 1280, 0.05f});
    EXPECT_EQ(Screen::width, 720);
    EXPECT_EQ(Screen::height, 1280);
    auto& watcher = GameObject::Create("W").AddComponent<TouchWatcher>();
    // Time comes from the fixed step, not the wall clock: 20 x 0.05 = 1.0 s however fast the
    // frames run.
    host.Run(20);
    EXPECT_EQ(host.frames(), 20);
    EXPECT_EQ(watcher.updates, 20);
    EXPECT_NEAR(Time::time, 1.0f, 1e-4f);
}

TEST_F(HeadlessHostTest, ScriptedTapReachesUpdateAsBeganThenEnded)
{
    HeadlessHost host;
    auto& watcher = GameObject::Create("W").AddComponent<TouchWatcher>();
    host.Step();
    host.input().TouchDown(0, {100, 100});
    host.input().TouchUp(0, {100, 100});
    // The first frame shows Began, the second Ended and the third no touch, which proves the tap
    // leaves nothing behind.
    host.Run(3);
    EXPECT_EQ(watcher.seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(HeadlessHostTest, RunStopsOnceTheGameQuits)
{
    HeadlessHost host;
    host.Run(2);
    Device::Quit();
    // None of these ten frames runs, so the count stays at 2.
    host.Run(10);
    EXPECT_EQ(host.frames(), 2);
    // The condition already holds, so RunUntil reports success even after the quit.
    EXPECT_TRUE(host.RunUntil([&] { return host.frames() >= 2; }, 5));
}
}  // namespace
