// Trigger volumes: enter and leave reported once per change, only where a body takes part, to
// both objects (and the body's object), and a leaving reported for objects that are switched
// off or destroyed inside a volume.
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {
// Writes "<own name> enter <other's name>" lines into a shared journal.
class TriggerJournal : public Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    void OnTriggerEnter(Collider& other) override { Record("enter", other); }
    void OnTriggerExit(Collider& other) override { Record("exit", other); }

private:
    void Record(const char* what, Collider& other)
    {
        journal->push_back(gameObject().name + " " + what + " " + other.gameObject().name);
    }
};

class Triggers : public support::EngineTest {
protected:
    std::vector<std::string> journal;

    GameObject& Volume(const std::string& name, Vector3 at)
    {
        GameObject& go = GameObject::Create(name);
        go.transform().localPosition = at;
        go.AddComponent<BoxCollider>().isTrigger = true;
        go.AddComponent<TriggerJournal>().journal = &journal;
        return go;
    }
    // An astronaut-like mover: a capsule with a body, or without one.
    GameObject& Mover(const std::string& name, Vector3 at, bool body = true)
    {
        GameObject& go = GameObject::Create(name);
        go.transform().localPosition = at;
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.radius = 0.2f;
        capsule.height = 1.0f;
        if (body)
            go.AddComponent<Rigidbody>();
        go.AddComponent<TriggerJournal>().journal = &journal;
        return go;
    }
    // One fixed step per frame.
    void Step(int n = 1) { Frames(n, 0.02f); }
};

TEST_F(Triggers, EnterAndExitAreReportedOnceEachToBothSides)
{
    Volume("star", {0, 0, 0});
    GameObject& player = Mover("player", {5, 0, 0});
    Step();
    EXPECT_TRUE(journal.empty());

    player.transform().localPosition = {0.3f, 0, 0};
    Step(3);  // staying inside adds nothing
    EXPECT_EQ(journal, (std::vector<std::string>{"star enter player", "player enter star"}));
    EXPECT_EQ(Physics::ContactCount(), 1u);

    journal.clear();
    player.transform().localPosition = {5, 0, 0};
    Step(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"star exit player", "player exit star"}));
    EXPECT_EQ(Physics::ContactCount(), 0u);
}

TEST_F(Triggers, NoBodyNoTriggerAndTwoSolidsNoTrigger)
{
    Volume("star", {0, 0, 0});
    Mover("rock", {0.3f, 0, 0}, false);
    // Two solid colliders with bodies touch without any trigger involved.
    GameObject& a = Mover("a", {10, 0, 0});
    Mover("b", {10.1f, 0, 0});
    (void)a;
    Step(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(Triggers, BodyOnAParentCountsAndItsObjectHearsToo)
{
    Volume("tileDestination", {0, 0, 0});
    GameObject& root = GameObject::Create("astronaut");
    root.AddComponent<Rigidbody>();
    root.AddComponent<TriggerJournal>().journal = &journal;
    GameObject& feet = GameObject::Create("feet", &root.transform());
    feet.AddComponent<SphereCollider>().radius = 0.1f;
    feet.AddComponent<TriggerJournal>().journal = &journal;
    root.transform().localPosition = {5, 0, 0};
    Step();
    root.transform().localPosition = {0, 0, 0};
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"tileDestination enter feet", "feet enter tileDestination",
                                                 "astronaut enter tileDestination"}));
}

TEST_F(Triggers, TwoCollidersOfOneBodyNeverReportEachOther)
{
    GameObject& root = Mover("ship", {0, 0, 0});
    GameObject& inner = GameObject::Create("EndAnimation", &root.transform());
    inner.AddComponent<BoxCollider>().isTrigger = true;
    Step(2);
    EXPECT_TRUE(journal.empty());
}

struct LeaveCase {
    const char* name;
    void (*leave)(GameObject& player, GameObject& volume);
    std::vector<std::string> expected;
};

TEST_F(Triggers, SwitchingOffInsideAVolumeReportsTheLeavingOnce)
{
    const LeaveCase cases[] = {
        {"player deactivated", [](GameObject& p, GameObject&) { p.SetActive(false); }, {"star exit player"}},
        {"volume deactivated", [](GameObject&, GameObject& v) { v.SetActive(false); }, {"player exit star"}},
        {"volume's collider disabled",
         [](GameObject&, GameObject& v) { v.GetComponent<Collider>()->SetEnabled(false); },
         {"star exit player", "player exit star"}},
        // An object on its way out hears nothing more; the other side is told it left.
        {"player destroyed", [](GameObject& p, GameObject&) { Destroy(p); }, {"star exit player"}},
        {"volume destroyed", [](GameObject&, GameObject& v) { Destroy(v); }, {"player exit star"}},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        journal.clear();
        GameObject& volume = Volume("star", {0, 0, 0});
        GameObject& player = Mover("player", {0, 0, 0});
        Step();
        ASSERT_EQ(journal.size(), 2u);
        journal.clear();
        c.leave(player, volume);
        Step(3);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(Physics::ContactCount(), 0u);
    }
}

// Destroys its own object from Update, after this frame's fixed steps: the leaving must still
// be reported before the flush frees it.
class SelfDestruct : public Behaviour {
public:
    bool armed = false;
    void Update() override
    {
        if (armed)
            Destroy(gameObject());
    }
};

TEST_F(Triggers, DestroyedAfterTheFixedStepStillLeavesBeforeTheFlush)
{
    Volume("star", {0, 0, 0});
    GameObject& player = Mover("player", {0, 0, 0});
    auto& bomb = player.AddComponent<SelfDestruct>();
    Step();
    journal.clear();
    bomb.armed = true;
    Ref<GameObject> ref(player);
    Step();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"star exit player"}));
    Step(2);
    EXPECT_EQ(journal.size(), 1u);
}

// Deactivates another object on entering: that object must receive nothing more.
class Deactivator : public Behaviour {
public:
    Ref<GameObject> target;
    void OnTriggerEnter(Collider&) override
    {
        if (GameObject* go = target.Get())
            go->SetActive(false);
    }
};

TEST_F(Triggers, ReceiversSwitchedOffDuringDispatchGetNothing)
{
    GameObject& volume = Volume("star", {0, 0, 0});
    GameObject& player = Mover("player", {5, 0, 0});
    volume.AddComponent<Deactivator>().target = Ref<GameObject>(player);
    Step();
    player.transform().localPosition = {0, 0, 0};
    Step();
    // The star heard the enter and switched the player off before the player was told.
    EXPECT_EQ(journal, (std::vector<std::string>{"star enter player"}));
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"star enter player", "star exit player"}));
}

TEST_F(Triggers, StepSurvivesAnEngineReset)
{
    Volume("star", {0, 0, 0});
    Mover("player", {0, 0, 0});
    Step();
    EXPECT_EQ(journal.size(), 2u);
    Engine::Reset();
    journal.clear();
    Volume("star", {0, 0, 0});
    Mover("player", {0, 0, 0});
    Step();
    EXPECT_EQ(journal.size(), 2u);
}
}  // namespace
