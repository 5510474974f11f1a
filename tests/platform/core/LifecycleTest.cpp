// The order of the lifecycle hooks, activation, messages and routines of deactivated objects.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Templates.h"
#include "platform/time/Time.h"
#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

namespace {
// Records lifecycle hooks as text lines and compares them with the expected order while the tests
// create, deactivate and destroy objects and step frames by hand. Recorder appends to this shared
// journal, so a test clears it whenever it wants to look at the next phase alone. Other tests
// count routine ticks, messages and delayed calls, or repeat type look-ups after hierarchy
// changes.
std::vector<std::string> journal;

class Recorder : public Behaviour {
public:
    // Adding the component to an active object runs Awake and OnEnable at once, so those two lines
    // carry "r" even if a test sets another label right afterwards.
    std::string label = "r";
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void FixedUpdate() override { journal.push_back(label + ".FixedUpdate"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

// Looks for its partner in Awake: only works if the whole hierarchy exists before waking.
class FindsPartner : public Behaviour {
public:
    bool found = false;
    void Awake() override { found = GameObject::Find("partner") != nullptr; }
};

// The journal outlives a single test, so it is emptied before each one, after the base fixture is
// set up.
class LifecycleTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        support::EngineTest::SetUp();
        journal.clear();
    }
};

TEST_F(LifecycleTest, HooksRunInFrameOrder)
{
    GameObject& go = GameObject::Create("a");
    go.AddComponent<Recorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"})) << "Awake and OnEnable run at once";
    journal.clear();
    // 0.02 seconds is exactly one fixed step, so FixedUpdate appears once, between Start and
    // Update.
    Frame(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    journal.clear();
    Destroy(go);
    // A frame of zero length carries out the destruction without accruing time for a fixed step.
    Frame(0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}))
        << "an object marked for destruction gets no more updates";
}

TEST_F(LifecycleTest, FixedStepsFollowAccruedGameTime)
{
    GameObject::Create("a").AddComponent<Recorder>();
    journal.clear();
    // 0.05 holds two steps of 0.02 and leaves 0.01; the next frame's 0.01 completes a third step.
    // Dropping the remainder would give only 2.
    Frame(0.05f);  // 2 steps, 0.01 carried over
    Frame(0.01f);  // 1 more
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.FixedUpdate"), 3);
    Time::timeScale = 0.0f;
    journal.clear();
    // At normal speed 0.1 seconds would bring five fixed steps, so a count of 0 shows that the
    // time scale was applied.
    Frame(0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.FixedUpdate"), 0) << "a paused game runs no fixed steps";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Update"), 1) << "Update still runs while paused";
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenFirstActivated)
{
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    // The child is active itself but sits below an inactive parent, so adding a component does not
    // wake it yet.
    GameObject& child = GameObject::Create("child", &parent.transform());
    child.AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"})) << "Awake runs only once";
}

TEST_F(LifecycleTest, DisablingABehaviourSkipsItsUpdatesButNotItsRoutines)
{
    GameObject& go = GameObject::Create("a");
    Recorder& r = go.AddComponent<Recorder>();
    int ticks = 0;
    // The counter is passed as a parameter, not captured. The lambda is a temporary that dies
    // after this statement, and captures would die with it, while parameters are kept in the
    // coroutine's own frame; ticks itself outlives the routine's use of it.
    r.StartRoutine([](int& n) -> Routine {
        for (;;) {
            co_await Wait::NextFrame();
            ++n;
        }
    }(ticks));
    r.SetEnabled(false);
    journal.clear();
    Frames(3);
    EXPECT_TRUE(std::find(journal.begin(), journal.end(), "r.Update") == journal.end());
    // The routine counts once after each NextFrame, so three frames give 3 although the behaviour
    // is disabled.
    EXPECT_EQ(ticks, 3);
    go.SetActive(false);
    Frames(3);
    EXPECT_EQ(ticks, 3) << "deactivating the object stops its routines";
}

TEST_F(LifecycleTest, AwakeBatchWakesAWholeHierarchyAtOnce)
{
    // The partner is made after FindsPartner is added. With plain Create the Awake would already
    // have run by then and found nothing; Instantiate has to hold it back until the builder is
    // done.
    Templates::Register("pair", [](GameObject& root) {
        root.AddComponent<FindsPartner>();
        GameObject::Create("partner", &root.transform());
    });
    GameObject* go = Templates::Instantiate("pair");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->GetComponent<FindsPartner>()->found);
    LogCapture log;
    EXPECT_EQ(Templates::Instantiate("missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing"));
}

TEST_F(LifecycleTest, MessagesReachNamedHandlersOfActiveObjectsBelow)
{
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child", &root.transform());
    GameObject& hidden = GameObject::Create("hidden", &root.transform());
    hidden.SetActive(false);
    int calls = 0;
    int lastArg = 0;
    for (GameObject* go : {&root, &child, &hidden}) {
        Recorder& r = go->AddComponent<Recorder>();
        r.HandleMessage("DisableAll", [&calls] { ++calls; });
        // std::get throws if the argument holds another type, so senders of "Count" must pass an
        // int.
        r.HandleMessage("Count", [&lastArg](const MessageArg& arg) { lastArg = std::get<int>(arg); });
    }
    // SendMessage stays on the object itself, so the root alone counts: 1.
    root.SendMessage("DisableAll");
    EXPECT_EQ(calls, 1);
    // The broadcast reaches the root and the child, which adds 2 and makes 3; the hidden object is
    // skipped.
    root.BroadcastMessage("DisableAll");
    EXPECT_EQ(calls, 3) << "inactive objects get no messages";
    root.BroadcastMessage("Count", 7);
    EXPECT_EQ(lastArg, 7);
    // A message without a handler must pass quietly; there is nothing to check afterwards.
    root.BroadcastMessage("NobodyHandlesThis");
}

TEST_F(LifecycleTest, InvokeRunsAfterGameTimeAndCanBeCancelled)
{
    Recorder& r = GameObject::Create("a").AddComponent<Recorder>();
    int fired = 0;
    r.HandleMessage("Fire", [&fired] { ++fired; });
    r.Invoke("Fire", 0.1f);
    // Adding 10 here and 1 in the named handler lets a single total show which of the two calls
    // ran.
    r.Invoke(0.1f, [&fired] { fired += 10; });
    // Four frames make 0.08 seconds, short of the 0.1 delay. Two more reach 0.12, and both calls
    // fire: 1 + 10 = 11.
    Frames(4, 0.02f);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(r.IsInvoking());
    Frames(2, 0.02f);
    EXPECT_EQ(fired, 11);
    r.Invoke(0.1f, [&fired] { ++fired; });
    r.CancelInvoke();
    // 0.2 seconds is twice the delay, so a call that survived the cancelling would have fired.
    Frames(10, 0.02f);
    EXPECT_EQ(fired, 11);
}

TEST_F(LifecycleTest, LookUpsFindByTagNameAndType)
{
    GameObject& a = GameObject::Create("astronaut");
    a.tag = "Player";
    a.AddComponent<Recorder>();
    GameObject& b = GameObject::Create("hidden");
    b.tag = "Player";
    b.AddComponent<Recorder>();
    b.SetActive(false);
    EXPECT_EQ(GameObject::Find("astronaut"), &a);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr) << "Find skips inactive objects";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    // The type look-up skips inactive objects unless it is passed true, as the next line does.
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(a.transform().Find("nothing"), nullptr);
}

// The type look-ups and activeInHierarchy keep their answer between hierarchy changes; after
// each kind of change they must answer anew.
TEST_F(LifecycleTest, KeptLookUpAnswersFollowEveryHierarchyChange)
{
    GameObject& child = GameObject::Create("child");
    GameObject& other = GameObject::Create("other");
    GameObject& parent = GameObject::Create("parent");
    Recorder* first = &child.AddComponent<Recorder>();
    // Looks the recorders up anew on each call and keeps their order, so a stale answer shows up
    // as a wrong list.
    auto names = [] {
        std::vector<std::string> list;
        for (Recorder* r : FindObjectsOfType<Recorder>())
            list.push_back(r->gameObject().name + ":" + r->label);
        return list;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(), (Names{"child:r"}));
    other.AddComponent<Recorder>().label = "o";
    EXPECT_EQ(names(), (Names{"child:r", "other:o"})) << "a component added";
    // The roots were made in the order child, other, parent. Below parent, the child now comes
    // after other.
    child.transform().SetParent(&parent.transform());
    EXPECT_EQ(names(), (Names{"other:o", "child:r"})) << "a new parent moves it in hierarchy order";
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(names(), (Names{"other:o"})) << "its parent deactivated";
    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    // Moving the parent to the front takes its child along, so child comes before other again.
    parent.transform().SetAsFirstSibling();
    EXPECT_EQ(names(), (Names{"child:r", "other:o"})) << "the sibling order";
    // Only the component is destroyed; the child object stays and receives a new Recorder further
    // down.
    Destroy(first);
    EXPECT_EQ(names(), (Names{"other:o"})) << "marked for destruction";
    Frame(0.0f);
    EXPECT_EQ(names(), (Names{"other:o"})) << "freed";
    child.AddComponent<Recorder>().label = "again";
    EXPECT_EQ(names(), (Names{"child:again", "other:o"}));
    // After 0.25 seconds both are still listed; another 0.3 makes 0.55, past the 0.5 delay.
    Destroy(&other, 0.5f);
    Frame(0.25f);
    EXPECT_EQ(names().size(), 2u);
    Frame(0.3f);
    EXPECT_EQ(names(), (Names{"child:again"})) << "a delayed destruction fell due";
    GameObject::Create("late").AddComponent<Recorder>().label = "l";
    EXPECT_EQ(names(), (Names{"child:again", "late:l"}));
}
}  // namespace
