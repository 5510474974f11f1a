// Acid, fly traps, sand heaps, blue walls and the drifting gate pair played through the real
// game: acid's price in twists, the bite after timeToBite and the escape before it, the heap's
// flip at every twist, the walls matching the road, the one-way gate.
#include "tests/play/PlayFixtures.h"
#include "tests/support/SampleLevels.h"

#include "levels/Roads.h"
#include "mechanics/AddBlueWalls.h"
#include "mechanics/jungle/AddSand.h"
#include "mechanics/jungle/FlyTrapEffect.h"
#include "mechanics/jungle/PortalEffect.h"
#include "mechanics/jungle/PortalPath.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/time/Time.h"
#include "play/Player.h"

#include <nlohmann/json.hpp>

using AcidDecreaseMoveTest = playfixtures::LevelTest;
using FlyTrapEffectTest = playfixtures::LevelTest;
using AddSandTest = playfixtures::LevelTest;
using AddBlueWallsTest = playfixtures::LevelTest;
using PortalEffectTest = playfixtures::LevelTest;
using PortalPathTest = playfixtures::LevelTest;

namespace {
// The shared straight row to the ship on the right face, with acid in the middle, a fly trap
// beside the row's end, a sand heap (lowered at the start) on the right face's first tile and blue
// walls on the start tile, which turns down as a corner to gate A on the front face's bottom row:
// the gate sends the astronaut up to the middle of the up face.
const std::string jungleRow = [] {
    nlohmann::json j = nlohmann::json::parse(support::straightRowLevel);
    j["id"] = 302;
    j["theme"] = "jungle";
    j["tiles"][0] = {{"tile", "front,1,0"}, {"shape", "C"}, {"turn", 1}};
    j["tiles"].push_back({{"tile", "front,2,0"}, {"shape", "S"}});
    j["tiles"].push_back({{"tile", "up,1,1"}, {"shape", "X"}});
    j.erase("stars");
    j.erase("challenges");
    j.erase("solution");
    j["devices"] = nlohmann::json::parse(R"([
    {"type": "acidTile", "tile": "front,1,1"},
    {"type": "flyTrap", "tile": "front,1,2", "side": "north", "timeToBite": 1.0},
    {"type": "sand", "tile": "right,1,0", "startUp": false},
    {"type": "blueWalls", "tile": "front,1,0"},
    {"type": "portalGate", "tile": "front,2,0", "to": "up,1,1"}
  ])");
    return j.dump(2);
}();

TileRef At(const char* place) { return *LevelParser::ParseTileRef(place); }

template <typename T>
T* On(LevelReplay& replay, const char* place)
{
    GameObject* face = replay.FaceAt(At(place));
    return face != nullptr ? face->GetComponentInChildren<T>(true) : nullptr;
}

std::string AstronautState()
{
    Animator* anim = Player::basePlayer->GetComponentInChildren<Animator>();
    return anim != nullptr ? anim->GetCurrentAnimatorStateInfo().name : std::string();
}
}  // namespace

TEST_F(AcidDecreaseMoveTest, EveryStepOntoAcidCostsATwist)
{
    OpenAndPlay(jungleRow);
    ASSERT_TRUE(replay.Walk(At("front,1,1")).ok());
    EXPECT_EQ(Controller().twistsUsed, 1);
    ASSERT_TRUE(replay.Walk(At("front,1,0")).ok());
    ASSERT_TRUE(replay.Walk(At("front,1,2")).ok());  // across the acid again
    EXPECT_EQ(Controller().twistsUsed, 2);
    // The road model prices the acid the same.
    LevelFile level = playfixtures::Parse(jungleRow);
    const std::vector<SolutionAction> walks = {
        *LevelParser::ParseAction("walk front,1,1", nullptr), *LevelParser::ParseAction("walk front,1,0", nullptr),
        *LevelParser::ParseAction("walk front,1,2", nullptr), *LevelParser::ParseAction("walk right,1,1", nullptr)};
    const SolutionPlay play = Roads::Play(level, walks);
    EXPECT_TRUE(play.won) << play.failure;
    EXPECT_EQ(play.twists, 2);
}

TEST_F(FlyTrapEffectTest, AFlyTrapBitesAnAstronautWhoStaysAndMissesOneWhoWalksOn)
{
    OpenAndPlay(jungleRow);
    FlyTrapEffect* trap = On<FlyTrapEffect>(replay, "front,1,2");
    ASSERT_NE(trap, nullptr);
    ASSERT_TRUE(replay.Walk(At("front,1,2")).ok());
    // The plant rises at once, paced so that its rise lasts exactly the countdown.
    EXPECT_FLOAT_EQ(trap->anim->GetFloat("speed"), 1.0f / (1.0f / FlyTrapEffect::riseSeconds));
    EXPECT_EQ(trap->bites, 0);
    // The duck is a one-shot: watch for it (an idle blink may follow it at any moment).
    bool ducked = false;
    replay.RunUntil(
        [&] {
            ducked = ducked || AstronautState() == "Duck";
            return false;
        },
        1.4f);
    EXPECT_EQ(trap->bites, 1);
    EXPECT_TRUE(ducked);
    EXPECT_FALSE(Controller().failed);  // the snap misses: the astronaut ducks

    // Walking on within the time: no bite, and the plant hides again.
    ASSERT_TRUE(replay.Walk(At("front,1,0")).ok());
    ASSERT_TRUE(replay.Walk(At("front,1,2")).ok());
    ASSERT_TRUE(replay.Walk(At("right,1,0")).ok());
    replay.RunUntil([] { return false; }, 1.5f);
    EXPECT_EQ(trap->bites, 1);
    EXPECT_EQ(trap->anim->GetCurrentAnimatorStateInfo().name, "Hidden");
}

TEST_F(AddSandTest, ASandHeapRisesAndSinksWithEveryTwist)
{
    OpenAndPlay(jungleRow);
    AddSand* heap = On<AddSand>(replay, "right,1,0");
    ASSERT_NE(heap, nullptr);
    ASSERT_NE(heap->navMesh.Get(), nullptr);
    EXPECT_EQ(heap->navMesh->name, "MeshS");
    // Lowered at the start: walkable until the first twist.
    EXPECT_TRUE(heap->navMesh->activeSelf());
    // A twist of the back layer, which leaves the heap's tile where it is.
    ASSERT_TRUE(replay.Twist(At("up,0,0"), At("up,0,1")).ok());
    EXPECT_FALSE(heap->navMesh->activeSelf());
    EXPECT_TRUE(heap->anim->GetBool("Up"));
    EXPECT_FALSE(replay.Walk(At("right,1,1")).ok());  // the heap blocks the way to the ship
    ASSERT_TRUE(replay.Twist(At("up,0,1"), At("up,0,0")).ok());
    EXPECT_TRUE(heap->navMesh->activeSelf());
    EXPECT_FALSE(heap->anim->GetBool("Up"));
    // Not across the acid: the two twists and the acid would be three.
    ASSERT_TRUE(replay.Walk(At("front,1,1")).ok());
    ASSERT_TRUE(replay.Walk(At("right,1,1")).ok());
    ASSERT_TRUE(replay.WaitForWin().ok());
    EXPECT_EQ(Controller().twistsUsed, 3);
}

TEST_F(AddBlueWallsTest, BlueWallsShowThePiecesOfTheirTilesShape)
{
    struct Case {
        const char* grandparent;
        std::vector<int> shown;
    };
    const Case cases[] = {{"WhiteTileD", {0}},       {"WhiteTileS", {0, 2}},       {"WhiteTileC", {0, 1}},
                          {"WhiteTileT", {0, 1, 2}}, {"WhiteTileX", {0, 1, 2, 3}}, {"front,1,0", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(AddBlueWalls::ShownFor(c.grandparent), c.shown) << c.grandparent;
    OpenAndPlay(jungleRow);
    AddBlueWalls* walls = On<AddBlueWalls>(replay, "front,1,0");
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->parentName, "WhiteTileC");
    std::vector<bool> active;
    for (int i = 0; i < walls->transform().childCount(); ++i)
        active.push_back(walls->transform().GetChild(i)->gameObject().activeSelf());
    EXPECT_EQ(active, (std::vector<bool>{true, true, false, false}));
}

TEST_F(PortalEffectTest, GateABeamsTheAstronautToGateBOnceItStopsAndBothGatesCloseForGood)
{
    OpenAndPlay(jungleRow);
    PortalEffect* gate = On<PortalEffect>(replay, "front,2,0");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate->portalB.Get(), nullptr);
    // Gate B found by its tag, on the up face's middle.
    const Result<void> walked = replay.Walk(At("front,2,0"));
    ASSERT_TRUE(walked.ok()) << walked.error();
    EXPECT_TRUE(replay.RunUntil([&] { return replay.AstronautPlace() == At("up,1,1"); }, 1.0f));
    replay.RunUntil([] { return false; }, 1.5f);
    EXPECT_FALSE(gate->gameObject().activeSelf());
    EXPECT_FALSE(gate->gateB->activeSelf());
    // The road model beams the same way, once.
    LevelFile level = playfixtures::Parse(jungleRow);
    Roads roads(level);
    ASSERT_TRUE(roads.WalkTo(roads.Geometry().SlotOf(At("front,2,0"))));
    EXPECT_EQ(roads.Geometry().Slot(roads.AstronautSlot()).ref, At("up,1,1"));
}

TEST_F(PortalPathTest, APortalPathCirclesItsWaypointsForEver)
{
    OpenAndPlay(jungleRow);
    GameObject& holder = GameObject::Create("Path");
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 0, 1)})
        GameObject::Create("Waypoint", &holder.transform()).transform().localPosition = p;
    GameObject& mover = GameObject::Create("Drifter");
    PortalPath& path = mover.AddComponent<PortalPath>();
    path.pathHolder = &holder.transform();
    path.speed = 5.0f;
    path.startPlace = 1;
    replay.Frame();
    ASSERT_EQ(path.waypoints.size(), 3u);
    EXPECT_EQ(path.targetIndex, 2);
    // Round the loop twice: 1 -> 2 -> 0 -> 1 -> 2 ..., each leg under a second.
    std::vector<int> targets{path.targetIndex};
    replay.RunUntil(
        [&] {
            if (path.targetIndex != targets.back())
                targets.push_back(path.targetIndex);
            return targets.size() >= 7;
        },
        8.0f);
    EXPECT_EQ(targets, (std::vector<int>{2, 0, 1, 2, 0, 1, 2}));
}
