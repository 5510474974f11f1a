// Objectives: events counted into the save, completion exactly once with its reward, the queue of
// recent completions for the end-of-level panel, per-planet kinds, and the run-wide singleton.
#include "progression/ObjectiveManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "progression/ExperienceManager.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

// The tests send events to an ObjectiveManager and check what reaches the current record, its copy
// on disk and the manager's queue of completions. Most begin with NewRecord, because events are
// dropped while no record exists, and several then write totals straight into the record to start
// one event short of a target. A completion pays its reward into the record's experience, stores
// the objective's name and, when an event caused it, joins the queue. The last two tests load
// scenes and check that the first managers stay while later copies go.
class ObjectiveManagerTest : public progressiontest::ProgressionTest {
protected:
    ObjectiveManager* objectives = nullptr;
    ExperienceManager* experience = nullptr;

    // After the kind come the target and the reward, here 10 and 15. Both star objectives watch
    // the same kind, so one stored total drives them both.
    const Objective stars10{"Stars10", "Collect a star", ObjectiveType::CollectStarsTotal, 10, 15};
    const Objective stars50{"Stars50", "Collect a star", ObjectiveType::CollectStarsTotal, 50, 40};
    const Objective portals5{"Portals5", "Travel through a portal", ObjectiveType::UsePortals, 5, 20};

    // The base set-up runs first, so that the managers are created in the fresh world and not
    // before it exists.
    void SetUp() override
    {
        progressiontest::ProgressionTest::SetUp();
        objectives = &GameObject::Create("Objectives").AddComponent<ObjectiveManager>();
        // Stars10 stands ahead of Portals5 here, which lets the queue test tell the order of
        // events from the order of this list.
        objectives->objectives = {stars10, portals5, stars50};
        // Experience without anything to unlock, so rewards show as plain totals.
        experience = &GameObject::Create("Experience").AddComponent<ExperienceManager>();
    }

    static int Total(ObjectiveType type)
    {
        for (const ObjectiveStruct& s : *Current().Objs)
            if (s.key == static_cast<int>(type))
                return s.currentValue;
        return -1;
    }
};

TEST_F(ObjectiveManagerTest, EachObjectiveCompletesOnceAtItsTarget)
{
    NewRecord();
    // Nine events leave the total one short of the target of 10.
    for (int star = 1; star <= 9; ++star)
        objectives->UpdateObjective(ObjectiveType::CollectStarsTotal, 1);
    EXPECT_TRUE(objectives->GetLatestCompletedObjectives().empty());
    // The pair is the kind's number and its running total, so {1, 9} means nine stars counted
    // under kind 1.
    EXPECT_EQ(OnDisk().Objs, (std::vector<ObjectiveStruct>{{1, 9}})) << "every event is saved";

    objectives->UpdateObjective(ObjectiveType::CollectStarsTotal, 1);
    EXPECT_EQ(Current().exp, 15);
    EXPECT_EQ(OnDisk().ObjsCom, (std::vector<std::string>{"Stars10"}));
    EXPECT_FALSE(Current().completedObjectivesSynced);
    // This call hands over the queue and empties it, so the result is kept in a local before its
    // entry is checked.
    const std::vector<UpdatedObjective> first = objectives->GetLatestCompletedObjectives();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].objective.name, "Stars10");
    // Despite its name, the value is the total with the completing event included: 10, not the 9
    // before it.
    EXPECT_EQ(first[0].prevValue, 10);
    EXPECT_TRUE(objectives->GetLatestCompletedObjectives().empty()) << "the panel takes them once";

    // These 39 events bring the total to 49, past the first target and one below the second.
    for (int star = 11; star <= 49; ++star)
        objectives->UpdateObjective(ObjectiveType::CollectStarsTotal, 1);
    EXPECT_TRUE(objectives->RecentCompleted().empty());
    EXPECT_EQ(Current().exp, 15) << "no second reward for Stars10";

    objectives->UpdateObjective(ObjectiveType::CollectStarsTotal, 1);
    const std::vector<UpdatedObjective> second = objectives->GetLatestCompletedObjectives();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].objective.name, "Stars50");
    EXPECT_EQ(second[0].prevValue, 50);
    // The rewards add up: 15 for Stars10 plus 40 for Stars50.
    EXPECT_EQ(Current().exp, 55);
    EXPECT_EQ(OnDisk().ObjsCom, (std::vector<std::string>{"Stars10", "Stars50"}));
}

TEST_F(ObjectiveManagerTest, CompletionsWaitInOrderUntilThePanelAsks)
{
    NewRecord();
    // Both totals start one below their targets, 9 of 10 stars and 4 of 5 portals, so a single
    // event completes each.
    Current().Objs = std::vector<ObjectiveStruct>{{1, 9}, {7, 4}};
    // The portal event goes first although Stars10 is listed first, so the expected order can come
    // only from the events.
    objectives->UpdateObjective(ObjectiveType::UsePortals, 1);
    objectives->UpdateObjective(ObjectiveType::CollectStarsTotal, 1);
    const std::vector<UpdatedObjective> latest = objectives->GetLatestCompletedObjectives();
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest[0].objective.name, "Portals5");
    EXPECT_EQ(latest[1].objective.name, "Stars10");
}

TEST_F(ObjectiveManagerTest, AKindNoObjectiveWatchesIsStillCounted)
{
    NewRecord();
    objectives->UpdateObjective(ObjectiveType::TwistPlanet, 1);
    objectives->UpdateObjective(ObjectiveType::TwistPlanet, 1);
    // Both events land in one entry, {8, 2}. A second entry for the same kind would fail the
    // comparison.
    EXPECT_EQ(OnDisk().Objs, (std::vector<ObjectiveStruct>{{8, 2}}));
    EXPECT_FALSE(Current().objectivesSynced);
}

TEST_F(ObjectiveManagerTest, PlanetKindsFollowThePlanetNumber)
{
    struct PlanetCase {
        int planet;
        ObjectiveType stars;
        ObjectiveType medals;
    };
    // Each row ties a planet number to the two kinds its stars and medals must be counted under.
    const PlanetCase cases[] = {
        {1, ObjectiveType::CollectStarsOnMoon, ObjectiveType::CollectMedalsOnMoon},
        {2, ObjectiveType::CollectStarsOnIce, ObjectiveType::CollectMedalsOnIce},
        {3, ObjectiveType::CollectStarsOnJungle, ObjectiveType::CollectMedalsOnJungle},
        {4, ObjectiveType::CollectStarsOnLava, ObjectiveType::CollectMedalsOnLava},
        {5, ObjectiveType::CollectStarsOnSteam, ObjectiveType::CollectMedalsOnSteam},
    };
    for (const PlanetCase& c : cases) {
        SCOPED_TRACE(c.planet);
        // A new record for each planet keeps the totals of the previous row out of the comparison.
        NewRecord();
        // A star: the total first, then the planet's kind, as the level controller reports it.
        objectives->UpdateObjective(ObjectiveType::CollectStarsTotal, 1);
        objectives->UpdateObjectivePlanet(ObjectiveTypePlanet::CollectStars, 1, c.planet);
        objectives->UpdateObjectivePlanet(ObjectiveTypePlanet::CollectMedals, 1, c.planet);
        // The comparison depends on order: entries are appended as their kinds first occur, so the
        // total comes first, then the planet's stars, then its medals.
        EXPECT_EQ(Current().Objs,
                  (std::vector<ObjectiveStruct>{{1, 1}, {static_cast<int>(c.stars), 1}, {static_cast<int>(c.medals), 1}}));
    }
    NewRecord();
    // Planets 0 and 6 lie just outside 1 to 5, and the value 2 is cast to a kind that is neither
    // stars nor medals. Each must leave the list empty, without even an entry of zero.
    objectives->UpdateObjectivePlanet(ObjectiveTypePlanet::CollectStars, 1, 0);
    objectives->UpdateObjectivePlanet(ObjectiveTypePlanet::CollectMedals, 1, 6);
    objectives->UpdateObjectivePlanet(static_cast<ObjectiveTypePlanet>(2), 1, 1);
    EXPECT_TRUE(Current().Objs->empty());
}

TEST_F(ObjectiveManagerTest, ADisplayCheckCompletesAndRewardsButDoesNotQueue)
{
    NewRecord();
    // The total is written straight into the record, past UpdateObjective, so nothing has looked
    // for a completion until the check below does.
    Current().Objs = std::vector<ObjectiveStruct>{{1, 9}};
    EXPECT_FALSE(objectives->CheckObjCompletion(stars10)) << "one below the target";
    Current().Objs = std::vector<ObjectiveStruct>{{1, 10}};
    EXPECT_TRUE(objectives->CheckObjCompletion(stars10)) << "a total that arrived from elsewhere";
    EXPECT_EQ(Current().exp, 15);
    // The second check answers from the stored name, so it is true again without paying another
    // 15.
    EXPECT_TRUE(objectives->CheckObjCompletion(stars10));
    EXPECT_EQ(Current().exp, 15) << "rewarded once";
    EXPECT_TRUE(objectives->RecentCompleted().empty());
    EXPECT_EQ(OnDisk().ObjsCom, (std::vector<std::string>{"Stars10"}));

    // Completed once, complete for good, even if its target is raised later.
    Objective raised = stars10;
    // The total is still 10, far below 1000, so the answer can come only from the name stored at
    // completion.
    raised.targetValue = 1000;
    EXPECT_TRUE(objectives->CheckObjCompletion(raised));
    EXPECT_EQ(Current().exp, 15);

    EXPECT_FALSE(objectives->CheckObjCompletion(portals5)) << "no total for the kind yet";
}

TEST_F(ObjectiveManagerTest, ProgressIsClampedToTheTarget)
{
    struct ProgressCase {
        std::optional<int> total;
        int current;
        int left;
    };
    // This objective is not in the manager's list. Progress is worked out from the objective
    // passed in and the record's total for its kind.
    const Objective five{"Five", "", ObjectiveType::CrackTiles, 5, 0};
    // A total of 3 gives 3 done and 2 left, and 7 is cut to 5 with 0 left. Without a stored total
    // both are 0, so what is left is not the full 5.
    const ProgressCase cases[] = {{std::nullopt, 0, 0}, {3, 3, 2}, {5, 5, 0}, {7, 5, 0}};
    for (const ProgressCase& c : cases) {
        NewRecord();
        if (c.total.has_value())
            Current().Objs->push_back({static_cast<int>(ObjectiveType::CrackTiles), *c.total});
        EXPECT_EQ(objectives->GetCurrentProgress(five), c.current) << c.total.value_or(-1);
        EXPECT_EQ(objectives->GetProgressLeft(five), c.left) << c.total.value_or(-1);
    }
}

TEST_F(ObjectiveManagerTest, WithoutARecordEventsAreDropped)
{
    // No record is made in this test, and the capture has to exist before the event to catch its
    // message.
    LogCapture log;
    objectives->UpdateObjective(ObjectiveType::CollectStarsTotal, 1);
    EXPECT_TRUE(log.Contains("Objs is null, Start from the Start Scene"));
    // A dropped event must not bring a save into being.
    EXPECT_FALSE(SaveLoad::SaveExist());
    EXPECT_EQ(objectives->GetCurrentProgress(stars10), 0);
}

TEST_F(ObjectiveManagerTest, WithoutAnExperienceManagerCompletionStillRecords)
{
    NewRecord();
    Destroy(experience->gameObject());
    // The destroyed object goes away with the frame, so the instance is checked after it has run.
    Frame();
    ASSERT_EQ(ExperienceManager::Instance.Get(), nullptr);
    Current().Objs = std::vector<ObjectiveStruct>{{7, 4}};
    objectives->UpdateObjective(ObjectiveType::UsePortals, 1);
    // Portals5 is worth 20, but with no experience manager the reward is not paid. The name is
    // still stored and the completion still queued.
    EXPECT_EQ(Current().exp, 0);
    EXPECT_EQ(Current().ObjsCom, (std::vector<std::string>{"Portals5"}));
    EXPECT_EQ(objectives->GetLatestCompletedObjectives().size(), 1u);
}

TEST_F(ObjectiveManagerTest, TheFirstInstanceSurvivesSceneLoadsAndLaterOnesRemoveThemselves)
{
    ASSERT_EQ(ObjectiveManager::Instance.Get(), objectives);
    // The manager lives in the run-wide scene and not in the active one, which is why loading
    // another scene leaves it alone.
    EXPECT_EQ(&objectives->gameObject().scene(), &SceneManager::RunWideScene());

    SceneManager::RegisterScene("Menu", [](Scene&) {
        GameObject::Create("Objectives").AddComponent<ObjectiveManager>();
        GameObject::Create("Experience").AddComponent<ExperienceManager>();
    });
    SceneManager::LoadScene("Menu");
    // The frames give the load and the removal of the duplicates time to finish.
    Frames(2);
    EXPECT_EQ(ObjectiveManager::Instance.Get(), objectives) << "the first instance kept its place";
    EXPECT_EQ(ExperienceManager::Instance.Get(), experience);
    EXPECT_EQ(GameObject::Find("Objectives"), &objectives->gameObject()) << "the duplicate is gone";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
}

using ManagerLifetimeTest = progressiontest::ProgressionTest;

// This uses the plain fixture because the other one has already made both managers before a test
// body runs, and here the start scene must make the first ones.
TEST_F(ManagerLifetimeTest, ManagersMadeByTheStartSceneOutliveIt)
{
    // As the game makes them: inside the first scene's builder, then the menu brings its own.
    auto makeManagers = [](Scene&) {
        GameObject::Create("Objectives").AddComponent<ObjectiveManager>();
        GameObject::Create("Experience").AddComponent<ExperienceManager>();
    };
    SceneManager::RegisterScene("Start", makeManagers);
    SceneManager::RegisterScene("Menu", makeManagers);
    SceneManager::LoadScene("Start");
    Frames(2);
    // The pointers are kept to prove after the next load that these are the same objects, not
    // replacements.
    ObjectiveManager* first = ObjectiveManager::Instance.Get();
    ExperienceManager* firstExperience = ExperienceManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(firstExperience, nullptr);

    SceneManager::LoadScene("Menu");
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_EQ(ObjectiveManager::Instance.Get(), first);
    EXPECT_EQ(ExperienceManager::Instance.Get(), firstExperience);
    int live = 0;
    // Each name adds at most one, so this shows that both managers are still found but not that
    // they are single. The root count below covers the duplicates.
    for (GameObject* go : {GameObject::Find("Objectives"), GameObject::Find("Experience")})
        live += go != nullptr ? 1 : 0;
    EXPECT_EQ(live, 2);
    // No roots means that the menu's two copies are gone and that the survivors do not sit in the
    // menu's scene.
    EXPECT_EQ(SceneManager::GetActiveScene().RootTransforms().size(), 0u) << "the menu's duplicates removed themselves";
}

}  // namespace
