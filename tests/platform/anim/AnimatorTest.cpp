// The animator: transitions on parameters and exit times, triggers used up once, the running
// transition's name, state hooks, events calling operations by name, poses on bones.
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/Time.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {
// Records the state hooks into a journal shared by the test.
class Journal : public StateMachineBehaviour {
public:
    explicit Journal(std::vector<std::string>* j) : journal(j) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { journal->push_back("enter " + s.name); }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { journal->push_back("exit " + s.name); }
    std::vector<std::string>* journal;
};

AnimationClip Clip(const std::string& name, float length, bool loop)
{
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    return clip;
}

class AnimatorTest : public support::EngineTest {
protected:
    std::vector<std::string> journal;

    // An astronaut's setup in small: idle, walking on a bool, falls and refusals on triggers
    // from any state, a sit reached by a named transition.
    std::shared_ptr<AnimatorController> Astronaut()
    {
        auto c = std::make_shared<AnimatorController>();
        c->name = "astronaut";
        c->AddBool("Walk");
        c->AddTrigger("Fall");
        c->AddTrigger("no");
        c->AddTrigger("RocketSit");
        c->AddInt("loopAnim");
        for (const char* s : {"Idle", "Walk", "Fall", "no", "Sit"}) {
            AnimatorState& state = c->AddState(s, Clip(s, 1.0f, std::string(s) == "Idle" || std::string(s) == "Walk"));
            state.AddStateMachineBehaviour<Journal>(&journal);
        }
        c->FindState("Idle")->AddTransition("Walk").If("Walk").Duration(0.25f);
        c->FindState("Walk")->AddTransition("Idle").IfNot("Walk").Duration(0.25f);
        c->AddAnyStateTransition("Fall").If("Fall").Duration(0);
        c->FindState("Fall")->AddTransition("Idle").ExitTime(1.0f).Duration(0);
        c->FindState("Idle")->AddTransition("no").If("no").Duration(0);
        c->FindState("no")->AddTransition("Idle").ExitTime(1.0f).Duration(0);
        c->FindState("Idle")->AddTransition("Sit").If("RocketSit").Named("RocketSit").Duration(0.5f);
        c->FindState("Idle")->AddTransition("Walk").Greater("loopAnim", 1).Duration(0);
        return c;
    }
    Animator& Make(std::shared_ptr<const AnimatorController> controller)
    {
        GameObject& go = GameObject::Create("model");
        Animator& a = go.AddComponent<Animator>();
        a.SetController(std::move(controller));
        return a;
    }
    static std::string State(const Animator& a) { return a.GetCurrentAnimatorStateInfo().name; }
};

TEST_F(AnimatorTest, TransitionsFollowTheParameters)
{
    struct Step {
        const char* what;
        void (*act)(Animator&);
        float seconds;
        const char* state;  // current state after the step
        bool inTransition;
    };
    const Step steps[] = {
        {"starts in the default state", [](Animator&) {}, 0.1f, "Idle", false},
        {"Walk on begins the cross-fade", [](Animator& a) { a.SetBool("Walk", true); }, 0.1f, "Idle", true},
        {"the fade ends after its length", [](Animator&) {}, 0.3f, "Walk", false},
        {"Walk off fades back", [](Animator& a) { a.SetBool("Walk", false); }, 0.3f, "Walk", true},
        {"and arrives", [](Animator&) {}, 0.3f, "Idle", false},
        {"a trigger from any state switches at once", [](Animator& a) { a.SetTrigger("Fall"); }, 0.1f, "Fall", false},
        {"the fall plays to its end before leaving", [](Animator&) {}, 0.5f, "Fall", false},
        {"then leaves by exit time", [](Animator&) {}, 0.5f, "Idle", false},
        {"an int above its threshold", [](Animator& a) { a.SetInteger("loopAnim", 2); }, 0.1f, "Walk", false},
    };
    Animator& a = Make(Astronaut());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(a);
        a.Advance(s.seconds);
        EXPECT_EQ(State(a), s.state);
        EXPECT_EQ(a.IsInTransition(), s.inTransition);
    }
}

TEST_F(AnimatorTest, ATriggerIsUsedOnceByTheTransitionItFires)
{
    Animator& a = Make(Astronaut());
    a.Advance(0.1f);
    a.SetTrigger("no");
    EXPECT_TRUE(a.IsTriggerSet("no"));
    a.Advance(0.1f);
    EXPECT_EQ(State(a), "no");
    EXPECT_FALSE(a.IsTriggerSet("no"));
    a.Advance(1.0f);  // back to idle by exit time, and no second refusal
    EXPECT_EQ(State(a), "Idle");
    a.Advance(0.5f);
    EXPECT_EQ(State(a), "Idle");

    // A trigger no transition can take now waits until one can (as in the walk, set while falling).
    a.SetTrigger("Fall");
    a.Advance(0.1f);
    a.SetTrigger("no");  // "no" leaves only from Idle
    a.Advance(0.5f);
    EXPECT_EQ(State(a), "Fall");
    EXPECT_TRUE(a.IsTriggerSet("no"));
    a.ResetTrigger("no");
    a.Advance(1.0f);
    EXPECT_EQ(State(a), "Idle");
    a.Advance(0.1f);
    EXPECT_EQ(State(a), "Idle");
}

TEST_F(AnimatorTest, TheRunningTransitionAnswersToItsName)
{
    Animator& a = Make(Astronaut());
    a.Advance(0.1f);
    EXPECT_FALSE(a.GetAnimatorTransitionInfo(0).IsName("RocketSit"));
    a.SetTrigger("RocketSit");
    a.Advance(0.1f);
    AnimatorTransitionInfo info = a.GetAnimatorTransitionInfo(0);
    EXPECT_TRUE(info.IsName("RocketSit"));
    EXPECT_TRUE(info.IsUserName("RocketSit"));
    EXPECT_TRUE(info.IsName("Idle -> Sit"));
    EXPECT_EQ(info.name, "RocketSit");
    EXPECT_EQ(a.GetNextAnimatorStateInfo().name, "Sit");
    a.Advance(0.2f);  // the fade began at the end of the update that fired it
    EXPECT_NEAR(a.GetAnimatorTransitionInfo(0).normalizedTime, 0.4f, 1e-4f);  // 0.2 of 0.5 s
    a.Advance(0.3f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.GetAnimatorTransitionInfo(0).name, "");
    EXPECT_EQ(State(a), "Sit");

    // An unnamed transition answers to "<from> -> <to>" only.
    a.Play("Idle");
    a.SetBool("Walk", true);
    a.Advance(0.1f);
    EXPECT_EQ(a.GetAnimatorTransitionInfo(0).name, "Idle -> Walk");
    EXPECT_FALSE(a.GetAnimatorTransitionInfo(0).IsName("RocketSit"));
}

TEST_F(AnimatorTest, StateHooksRunOnEnterAndWhenTheFadeAwayEnds)
{
    Animator& a = Make(Astronaut());
    EXPECT_TRUE(journal.empty());  // entered at the first update, not when set up
    a.Advance(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Idle"}));
    a.SetBool("Walk", true);
    a.Advance(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Idle", "enter Walk"}));
    a.Advance(0.3f);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Idle", "enter Walk", "exit Idle"}));
    journal.clear();
    a.SetTrigger("Fall");  // a switch without a fade: the new state enters, then the old one exits
    a.Advance(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Fall", "exit Walk"}));
}

// Answers the animation events of the tests by name.
class Gadgets : public Behaviour {
public:
    std::vector<std::string> calls;
    void Awake() override
    {
        HandleMessage("Enable",
                      [this](const MessageArg& arg) { calls.push_back("Enable " + std::to_string(std::get<int>(arg))); });
        HandleMessage("Step", [this] { calls.push_back("Step"); });
    }
};

TEST_F(AnimatorTest, EventsCallOperationsByNameEachTimePlaybackPassesThem)
{
    auto c = std::make_shared<AnimatorController>();
    AnimationClip walk = Clip("walk", 0.5f, true);
    walk.events.push_back({0.5f, "Step", {}});
    c->AddState("Walk", walk);
    AnimationClip wave = Clip("wave", 1.0f, false);
    wave.events.push_back({0.0f, "Enable", MessageArg(2)});
    wave.events.push_back({0.9f, "Missing", {}});
    c->AddState("Wave", wave);
    Animator& a = Make(c);
    Gadgets& gadgets = a.gameObject().AddComponent<Gadgets>();

    a.Advance(0.2f);  // 0.4 of the first pass
    EXPECT_TRUE(gadgets.calls.empty());
    a.Advance(0.1f);  // past 0.5
    EXPECT_EQ(gadgets.calls, (std::vector<std::string>{"Step"}));
    a.Advance(1.0f);  // two more passes in one update
    EXPECT_EQ(gadgets.calls.size(), 3u);

    gadgets.calls.clear();
    LogCapture log;
    a.Play("Wave");
    a.Advance(0.5f);  // an event at time 0 fires on the state's first update
    EXPECT_EQ(gadgets.calls, (std::vector<std::string>{"Enable 2"}));
    a.Advance(0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "animation event 'Missing' of clip 'wave' has no receiver"));
    a.Advance(2.0f);  // a clip that does not loop passes its events once
    EXPECT_EQ(gadgets.calls.size(), 1u);
    EXPECT_EQ(log.Count("no receiver"), 1);
}

TEST_F(AnimatorTest, ClipsPoseTheirBonesAndCrossFadesMixThem)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Collect");
    AnimationClip idle = Clip("idle", 1.0f, true);
    idle.sample = [](float, Pose& pose) { pose["Star"].localScale = Vector3(1.0f); };
    AnimationClip collect = Clip("collect", 1.0f, false);
    collect.sample = [](float t, Pose& pose) {
        pose["Star"].localScale = Vector3(1.0f - t);
        pose["Star/Glow"].localPosition = Vector3(0, t, 0);
        pose[""].localRotation = Rotation::Euler(0, 90.0f * t, 0);
    };
    c->AddState("Idle", idle);
    c->AddState("Collect", collect);
    c->FindState("Idle")->AddTransition("Collect").If("Collect").Duration(0.2f);
    Animator& a = Make(c);
    GameObject& star = GameObject::Create("Star", &a.transform());
    GameObject& glow = GameObject::Create("Glow", &star.transform());

    a.Advance(0.1f);
    EXPECT_EQ(star.transform().localScale, Vector3(1.0f));
    a.SetTrigger("Collect");
    a.Advance(0.1f);  // the fade begins
    a.Advance(0.1f);  // halfway through it: collect at t = 0.1
    EXPECT_NEAR(star.transform().localScale.x, 0.5f * 1.0f + 0.5f * 0.9f, 1e-4f);
    EXPECT_NEAR(glow.transform().localPosition.y, 0.1f, 1e-4f);  // only the collect clip moves it
    a.Advance(0.4f);
    EXPECT_NEAR(star.transform().localScale.x, 0.5f, 1e-4f);
    EXPECT_NEAR(a.transform().localEulerAngles().y, 45.0f, 1e-2f);
    a.Advance(5.0f);  // a clip that does not loop holds its last pose
    EXPECT_NEAR(star.transform().localScale.x, 0.0f, 1e-4f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, 5.5f, 1e-3f);
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndZeroFreezesIt)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("speed", 1.0f);
    AnimatorState& rise = c->AddState("Rise", Clip("rise", 2.0f, false));
    rise.speedParameter = "speed";
    Animator& a = Make(c);
    a.gameObject().SetActive(true);
    Frames(30, 1.0f / 60.0f);  // half a second through Update
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 0.01f);
    a.SetFloat("speed", 2.0f);
    Frames(30, 1.0f / 60.0f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.75f, 0.01f);
    a.speed = 0.0f;  // frozen where it is, as the ice death leaves the astronaut
    Frames(30, 1.0f / 60.0f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.75f, 0.01f);
}

TEST_F(AnimatorTest, UnscaledAnimatorsPlayWhileTheGameIsPaused)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Show", Clip("show", 1.0f, false));
    Animator& game = Make(c);
    Animator& panel = Make(c);
    panel.updateMode = AnimatorUpdateMode::UnscaledTime;
    Time::timeScale = 0.0f;
    Frames(30, 1.0f / 60.0f);
    EXPECT_NEAR(game.GetCurrentAnimatorStateInfo().normalizedTime, 0.0f, 1e-6f);
    EXPECT_NEAR(panel.GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.02f);
}

TEST_F(AnimatorTest, UnknownParametersAndStatesAreReportedOnceAndIgnored)
{
    Animator& a = Make(Astronaut());
    LogCapture log;
    a.SetTrigger("Idle7");
    a.SetTrigger("Idle7");
    a.SetBool("Fall", true);  // a trigger, not a bool
    a.Play("Dance");
    EXPECT_EQ(log.Count("parameter 'Idle7' does not exist in controller 'astronaut'"), 1);
    EXPECT_TRUE(log.Contains("SetBool on parameter 'Fall' of another type"));
    EXPECT_TRUE(log.Contains("state 'Dance' does not exist"));
    EXPECT_FALSE(a.IsTriggerSet("Fall"));
    a.Advance(0.1f);
    EXPECT_EQ(State(a), "Idle");

    Animator& bare = Make(nullptr);
    bare.SetTrigger("Launch");
    bare.Advance(0.1f);
    EXPECT_TRUE(log.Contains("has no controller; SetTrigger(\"Launch\") is ignored"));
    EXPECT_FALSE(a.IsInTransition(1));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "layer 1 does not exist"));
}

// Jumps to another state from inside a hook: the update that ran it must stop cleanly.
class Jumper : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override { a.Play("Idle"); }
};

TEST_F(AnimatorTest, AHookThatJumpsOrSwapsTheControllerEndsTheUpdateSafely)
{
    auto c = Astronaut();
    c->FindState("Fall")->AddStateMachineBehaviour<Jumper>();
    Animator& a = Make(c);
    a.Advance(0.1f);
    a.SetTrigger("Fall");
    a.Advance(0.1f);
    EXPECT_EQ(State(a), "Idle");
    EXPECT_FALSE(a.IsInTransition());

    auto other = std::make_shared<AnimatorController>();
    other->AddState("Other");
    struct Swapper : StateMachineBehaviour {
        std::shared_ptr<AnimatorController> next;
        void OnStateExit(Animator& an, const AnimatorStateInfo&, int) override { an.SetController(next); }
    };
    c->FindState("Idle")->AddStateMachineBehaviour<Swapper>().next = other;
    a.SetBool("Walk", true);
    a.Advance(0.1f);
    a.Advance(0.3f);  // the fade ends, Idle exits, the controller is swapped mid-update
    c.reset();
    a.Advance(0.1f);
    EXPECT_EQ(State(a), "Other");
}
}  // namespace
