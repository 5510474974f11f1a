// Building controllers and the faults a finished controller is checked for.
#include "platform/anim/AnimatorController.h"

#include <gtest/gtest.h>

namespace {
// Checks that a controller reports one readable fault for one deliberate mistake, and that states
// and parameters are kept by name. Each table row holds a build function that alters a freshly
// made two-state controller, and a piece of text the resulting message must contain. The second
// test adds the same names twice and looks at what remains.
struct FaultCase {
    const char* name;
    void (*build)(AnimatorController&);
    const char* fault;  // nullptr: sound
};

// The rows rely on what the test sets up first: states Idle and Walk, bool Walk, trigger Fall and
// float speed. Run and Sit are left out on purpose, so naming them is the mistake.
const FaultCase faultCases[] = {
    {"sound", [](AnimatorController& c) { c.FindState("Idle")->AddTransition("Walk").If("Walk"); }, nullptr},
    {"missing destination", [](AnimatorController& c) { c.FindState("Idle")->AddTransition("Run").If("Walk"); },
     "transition Idle -> Run: the destination state does not exist"},
    {"missing parameter", [](AnimatorController& c) { c.FindState("Idle")->AddTransition("Walk").If("Run"); },
     "parameter 'Run' does not exist"},
    {"never fires", [](AnimatorController& c) { c.FindState("Idle")->AddTransition("Walk"); },
     "has neither conditions nor an exit time"},
    {"IfNot on a trigger", [](AnimatorController& c) { c.AddAnyStateTransition("Walk").IfNot("Fall"); },
     "transition Any State -> Walk: condition on trigger parameter 'Fall' cannot use this comparison"},
    {"Greater on a bool", [](AnimatorController& c) { c.FindState("Walk")->AddTransition("Idle").Greater("Walk", 1); },
     "condition on bool parameter 'Walk'"},
    {"Equals on a float", [](AnimatorController& c) { c.FindState("Walk")->AddTransition("Idle").Equals("speed", 1); },
     "condition on float parameter 'speed'"},
    {"missing default", [](AnimatorController& c) { c.defaultState = "Sit"; }, "default state 'Sit' does not exist"},
    {"speed parameter not a float", [](AnimatorController& c) { c.FindState("Walk")->speedParameter = "Walk"; },
     "speed parameter 'Walk' is not a float parameter"},
};

TEST(AnimatorController, ValidateNamesEachFaultInPlainWords)
{
    for (const FaultCase& fc : faultCases) {
        SCOPED_TRACE(fc.name);
        AnimatorController c;
        c.name = "astronaut";
        c.AddBool("Walk");
        c.AddTrigger("Fall");
        c.AddFloat("speed", 1);
        c.AddState("Idle");
        c.AddState("Walk");
        // Runs after the states are added, since the rows use the result of FindState without a
        // null check.
        fc.build(c);
        const std::vector<std::string> faults = c.Validate();
        if (fc.fault == nullptr) {
            EXPECT_TRUE(faults.empty()) << faults.front();
            continue;
        }
        // Exactly one: a mistake that also set off a second message would fail here.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find(fc.fault), std::string::npos) << faults[0];
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(faults[0].rfind("controller 'astronaut': ", 0), 0u) << faults[0];
    }
}

TEST(AnimatorController, StatesAndParametersAreFoundAndReplacedByName)
{
    AnimatorController c;
    AnimatorState& idle = c.AddState("Idle");
    c.AddState("Walk");
    AnimationClip clip;
    clip.name = "idle2";
    clip.length = 2;
    // The second Idle brings a clip of length 2: the count stays at two states and Length becomes
    // 2.
    AnimatorState& again = c.AddState("Idle", clip);
    EXPECT_EQ(&idle, &again);  // references stay valid as states are added
    EXPECT_EQ(c.States().size(), 2u);
    EXPECT_FLOAT_EQ(c.FindState("Idle")->Length(), 2.0f);
    EXPECT_EQ(c.FindState("Run"), nullptr);

    // A parameter may share a state's name; the later float replaces the int, leaving one entry.
    c.AddInt("Idle", 0);
    c.AddFloat("Idle", 1.5f);
    ASSERT_EQ(c.Parameters().size(), 1u);
    EXPECT_EQ(c.FindParameter("Idle")->type, AnimatorControllerParameterType::Float);
}
}  // namespace
