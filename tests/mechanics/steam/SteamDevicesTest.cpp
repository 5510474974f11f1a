// The Steam planet's devices in the running game: a chain lights up and raises its elevator,
// which closes its road and opens it again once it is down; a floor button opens the white
// walls while stood on; a path changer swaps its blocks; lasers blink at the heights allowed;
// solar panels stay within their limits; blue walls follow the tile's shape.
#include "tests/play/PlayFixtures.h"
#include "tests/support/SampleLevels.h"

#include "mechanics/AddBlueWalls.h"
#include "mechanics/steam/CableConnector.h"
#include "mechanics/steam/LaserMovement.h"
#include "mechanics/steam/PathChanger.h"
#include "mechanics/steam/PowerGenerator.h"
#include "mechanics/steam/SolarPanelTurn.h"
#include "mechanics/steam/SteamElevator.h"
#include "mechanics/steam/WallDeactivate.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

#include <nlohmann/json.hpp>

#include <set>

// Each device's tests under the name of its class.
using PowerGeneratorTest = playfixtures::LevelTest;
using WallDeactivateTest = playfixtures::LevelTest;
using PathChangerTest = playfixtures::LevelTest;
using LaserMovementTest = playfixtures::LevelTest;
using SolarPanelTurnTest = playfixtures::LevelTest;
using AddBlueWallsTest = playfixtures::LevelTest;

namespace {
// The front face's middle row on to the ship on the right face. A generator above the row's
// right end feeds a cable into the socket of an elevator on front,1,2.
const std::string chainRow = [] {
    nlohmann::json j = nlohmann::json::parse(support::straightRowLevel);
    j["id"] = 501;
    j["theme"] = "steam";
    j["stars"] = nlohmann::json::parse(R"([{"tile": "front,1,2"}])");
    j["challenges"] = nlohmann::json::parse(R"([{"requirementType": "MaxTwists", "value": 2, "expReward": 10}])");
    j["devices"] = nlohmann::json::parse(R"([
    {"type": "generator", "tile": "front,0,1", "outlets": ["east"]},
    {"type": "cable", "tile": "front,0,2", "ends": ["west", "south"]},
    {"type": "elevator", "tile": "front,1,2", "socket": "north"}
  ])");
    j.erase("solution");
    return j.dump(2);
}();

// A button at the row's start (reached from the corner above it), a white wall in the middle.
const char* const buttonRow = R"({
  "format": 1, "id": 502, "theme": "steam", "size": 3,
  "tiles": [
    {"tile": "front,0,0", "shape": "C", "turn": 1},
    {"tile": "front,1,0", "shape": "T", "turn": 2},
    {"tile": "front,1,1", "shape": "S", "turn": 1},
    {"tile": "front,1,2", "shape": "S", "turn": 1},
    {"tile": "right,1,0", "shape": "S", "turn": 1},
    {"tile": "right,1,1", "shape": "S", "turn": 1}
  ],
  "astronaut": "front,0,0",
  "ship": {"tile": "right,1,1", "flag": "right,0,1"},
  "stars": [{"tile": "front,1,2"}],
  "challenges": [{"requirementType": "MaxTwists", "value": 2, "expReward": 10}],
  "devices": [
    {"type": "floorButton", "tile": "front,1,0"},
    {"type": "whiteWall", "tile": "front,1,1"},
    {"type": "laser", "tile": "front,1,2", "side": "north"},
    {"type": "solarPanels", "tile": "front,0,2"},
    {"type": "blueWalls", "tile": "front,1,1"}
  ],
  "solution": {"twists": 0, "optimal": true, "actions": ["walk front,1,0", "walk front,1,2", "walk right,1,1"]}
})";

// A gate in the middle of the shared straight row; its entry block on the right face's first tile,
// its exit block on the start.
const std::string gateRow = [] {
    nlohmann::json j = nlohmann::json::parse(support::straightRowLevel);
    j["id"] = 503;
    j["theme"] = "steam";
    j["challenges"] = nlohmann::json::parse(R"([{"requirementType": "MaxTwists", "value": 2, "expReward": 10}])");
    j["devices"] = nlohmann::json::parse(
        R"([{"type": "pathChanger", "tile": "front,1,1", "entryBlock": "right,1,0", "exitBlock": "front,1,0"}])");
    j["solution"] = nlohmann::json::parse(R"({"twists": 0, "optimal": true, "actions": ["walk front,1,1", "walk right,1,1"]})");
    return j.dump(2);
}();

TileRef At(const char* place) { return *LevelParser::ParseTileRef(place); }

template <typename T>
std::vector<T*> All()
{
    return FindObjectsOfTypeCached<T>(true);
}

int LitLamps(PowerGenerator& g)
{
    int lit = 0;
    Transform* lamps = g.powerIndicatorContent.Get();
    for (int k = 0; lamps != nullptr && k < lamps->childCount(); ++k)
        lit += lamps->GetChild(k)->GetChild(0)->gameObject().activeSelf() ? 1 : 0;
    return lit;
}
}  // namespace

TEST_F(PowerGeneratorTest, AChainLightsUpAndRaisesTheElevatorWhichClosesItsRoadUntilItIsDownAgain)
{
    OpenAndPlay(chainRow);
    replay.RunUntil([] { return false; }, 1.2f);  // the generator's first check, a second in
    PowerGenerator* generator = FindObjectOfType<PowerGenerator>();
    SteamElevator* elevator = FindObjectOfType<SteamElevator>();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(elevator, nullptr);
    EXPECT_EQ(generator->count, 2);
    EXPECT_EQ(LitLamps(*generator), 2);
    EXPECT_TRUE(generator->electricAudio->isPlaying());
    EXPECT_TRUE(elevator->statusUp);
    EXPECT_TRUE(elevator->roadBlockade->activeSelf());
    EXPECT_FALSE(elevator->meshX->activeSelf());
    // The cable glows and sparks.
    int lit = 0;
    for (CableConnector* c : All<CableConnector>())
        lit += c->visuals.Get() != nullptr && c->visuals->activeInHierarchy() ? 1 : 0;
    EXPECT_GE(lit, 1);
    // The deck has risen.
    EXPECT_GT(elevator->transform().Find("Platform")->localPosition.y, 0.5f);
    EXPECT_FALSE(replay.Walk(At("front,1,2")).ok());

    // Twisting the top row carries the generator and the cable along, away from the socket: one
    // link left, one lamp, still humming; the elevator comes down and opens its road once down.
    ASSERT_TRUE(replay.Twist(At("front,0,1"), At("front,0,0")).ok());
    replay.RunUntil([] { return false; }, 0.1f);
    EXPECT_EQ(generator->count, 1);
    EXPECT_EQ(LitLamps(*generator), 1);
    EXPECT_TRUE(generator->electricAudio->isPlaying());
    EXPECT_FALSE(elevator->statusUp);
    EXPECT_TRUE(elevator->roadBlockade->activeSelf());  // still coming down
    replay.RunUntil([] { return false; }, 1.0f);
    EXPECT_FALSE(elevator->roadBlockade->activeSelf());
    EXPECT_TRUE(elevator->meshX->activeSelf());
    const Result<void> onto = replay.Walk(At("front,1,2"));
    ASSERT_TRUE(onto.ok()) << onto.error();
    ASSERT_TRUE(replay.Walk(At("right,1,1")).ok());
    EXPECT_TRUE(replay.WaitForWin().ok());
}

TEST_F(WallDeactivateTest, TheWhiteWallsOpenWhileTheAstronautStandsOnAButton)
{
    OpenAndPlay(buttonRow);
    GameObject* wall = GameObject::FindWithTag("WhiteWall");
    ASSERT_NE(wall, nullptr);
    GameObject* road = replay.FaceAt(At("front,1,1"))->transform().Find("MeshS") != nullptr
                           ? &replay.FaceAt(At("front,1,1"))->transform().Find("MeshS")->gameObject()
                           : nullptr;
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(wall->activeSelf());
    EXPECT_FALSE(road->activeSelf());
    EXPECT_FALSE(replay.Walk(At("front,1,2")).ok());
    ASSERT_TRUE(replay.Walk(At("front,1,0")).ok());
    replay.Frames(2);
    EXPECT_EQ(WallDeactivate::multipleButtons, 1);
    EXPECT_FALSE(wall->activeSelf());
    EXPECT_TRUE(road->activeSelf());
    // Planned through the open wall, the walk goes on after the wall closes behind.
    ASSERT_TRUE(replay.Walk(At("front,1,2")).ok());
    EXPECT_EQ(WallDeactivate::multipleButtons, 0);
    EXPECT_TRUE(wall->activeSelf());
    EXPECT_FALSE(road->activeSelf());
    ASSERT_TRUE(replay.Walk(At("right,1,1")).ok());
    EXPECT_TRUE(replay.WaitForWin().ok());
}

TEST_F(PathChangerTest, APathChangerSwapsItsBlocksWhileTheAstronautIsInside)
{
    OpenAndPlay(gateRow);
    PathChanger* gate = FindObjectOfType<PathChanger>();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->EnteryBlocker->activeSelf());
    EXPECT_FALSE(gate->ExitBlocker->activeSelf());
    EXPECT_FALSE(replay.Walk(At("right,1,1")).ok());
    ASSERT_TRUE(replay.Walk(At("front,1,1")).ok());
    replay.Frames(2);
    EXPECT_FALSE(gate->EnteryBlocker->activeSelf());
    EXPECT_TRUE(gate->ExitBlocker->activeSelf());
    const ReplayOutcome rest = [&] {
        ReplayOutcome o;
        const Result<void> walked = replay.Walk(At("right,1,1"));
        o.won = walked.ok() && replay.WaitForWin().ok();
        o.failure = walked.ok() ? "" : walked.error();
        return o;
    }();
    EXPECT_TRUE(rest.won) << rest.failure;
}

TEST_F(LaserMovementTest, LasersBlinkAtTheHeightsAllowedAndEachSeedBlinksItsOwnWay)
{
    std::vector<std::vector<float>> patterns;
    for (uint32_t seed : {1u, 2u}) {
        replay.seed = seed;
        OpenAndPlay(buttonRow);
        LaserMovement* lasers = FindObjectOfType<LaserMovement>();
        ASSERT_NE(lasers, nullptr);
        ASSERT_EQ(lasers->lasers.size(), 3u);
        std::set<int> heights;
        std::vector<float> pattern;
        int offFrames = 0, frames = 0;
        replay.onFrame = [&] {
            for (auto& beam : lasers->lasers) {
                const float y = beam->transform().localPosition.y;
                heights.insert(static_cast<int>(std::lround(y)));
                offFrames += beam->activeSelf() ? 0 : 1;
                frames += 1;
            }
            pattern.push_back(lasers->lasers[0]->activeSelf() ? lasers->lasers[0]->transform().localPosition.y : -100.0f);
        };
        replay.RunUntil([] { return false; }, 20.0f);
        replay.onFrame = nullptr;
        for (int h : heights) {
            EXPECT_GE(h, -8);
            EXPECT_LE(h, 7);
        }
        EXPECT_GT(heights.size(), 8u);
        // On 0.5-1 s, off 0.05-0.1 s: mostly on.
        EXPECT_GT(offFrames, 0);
        EXPECT_LT(offFrames * 5, frames);
        patterns.push_back(pattern);
    }
    EXPECT_NE(patterns[0], patterns[1]);
}

TEST_F(SolarPanelTurnTest, SolarPanelsStayWithinTheirLimitsAndTheNearestGroupRunsTheMotor)
{
    OpenAndPlay(buttonRow);
    SolarPanelTurn* panels = FindObjectOfType<SolarPanelTurn>();
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(panels->Sun(), &LevelReplay::MainCamera()->gameObject());
    replay.RunUntil([] { return false; }, 0.2f);
    EXPECT_TRUE(panels->Closest());
    EXPECT_TRUE(panels->audio->isPlaying());
    replay.RunUntil([] { return false; }, 15.0f);
    for (auto& p : panels->panels) {
        const Vector3 e = Rotation::ToEuler(p->transform().localRotation);
        for (float v : {e.x, e.z})
            EXPECT_TRUE(v <= 45.01f || v >= 314.99f) << v;
    }
    // Settled within 5 degrees: the motor stops.
    EXPECT_FALSE(panels->audio->isPlaying());
}

TEST(SolarPanelTurnClamp, AnglesBeyondTheLimitStopAtIt)
{
    SolarPanelTurn turn;
    const std::vector<std::pair<float, float>> cases = {{0, 0},     {30, 30},   {45, 45},   {46, 45},   {180, 45},
                                                        {181, 315}, {300, 315}, {315, 315}, {330, 330}, {359, 359}};
    for (auto [in, out] : cases)
        EXPECT_FLOAT_EQ(turn.ClampAngle(in), out) << in;
}

TEST(AddBlueWallsShapes, PiecesFollowTheTileShape)
{
    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"WhiteTileD", {0}},
        {"WhiteTileS", {0, 2}},
        {"WhiteTileC", {0, 1}},
        {"WhiteTileT", {0, 1, 2}},
        {"WhiteTileX", {0, 1, 2, 3}},
        {"Tile", {}},
        {"", {}},
    };
    for (const auto& [name, pieces] : cases)
        EXPECT_EQ(AddBlueWalls::ShownFor(name), pieces) << name;
}

TEST_F(AddBlueWallsTest, BlueWallsShowOnTheirTileInTheGame)
{
    OpenAndPlay(buttonRow);
    AddBlueWalls* walls = FindObjectOfType<AddBlueWalls>();
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->parentName, "WhiteTileS");
    int shown = 0;
    for (int k = 0; k < walls->transform().childCount(); ++k)
        shown += walls->transform().GetChild(k)->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 2);
}
