// The power network as the road model and the solver read it and as the game plays it agree: on
// twists chosen at random, the game's lamps, raised elevators and their roads follow the road
// model after every twist, and an astronaut an elevator carried down stands on the road again;
// and the solver's answer to a level won through the power network
// alone wins when the game plays it.
#include "tests/play/PlayFixtures.h"

#include "levels/Roads.h"
#include "levels/Solver.h"
#include "mechanics/steam/PowerGenerator.h"
#include "mechanics/steam/SteamElevator.h"
#include "platform/core/Scene.h"
#include "play/LevelBuilder.h"
#include "play/Player.h"
#include "tests/support/SampleLevels.h"

#include <nlohmann/json.hpp>

#include <random>

using PowerNetworkAgreementTest = playfixtures::LevelTest;

namespace {
// The designer's answer of the chain levels: three elevators, two cable pieces and a generator
// with three outlets.
LevelFile ChainAnswer()
{
    const Result<LevelFile> loaded = LevelBuilder::Load(LevelBuilder::ContentDir() + "/answers/chain.json");
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    return loaded.ok() ? loaded.value() : LevelFile{};
}

// Each elevator of the level, in the order of its devices (the road model numbers them so), with
// the tile it started on.
struct ElevatorAt {
    SteamElevator* elevator = nullptr;
    int tile = -1;
};

std::vector<ElevatorAt> Elevators(const LevelFile& level, const LevelReplay& replay, const CubeGeometry& g)
{
    std::vector<ElevatorAt> out;
    for (const LevelDevice& d : level.devices) {
        if (d.type != "elevator")
            continue;
        GameObject* face = replay.FaceAt(d.Tile());  // before any twist, places are the start
        out.push_back({face != nullptr ? face->GetComponentInChildren<SteamElevator>(true) : nullptr, g.SlotOf(d.Tile())});
    }
    return out;
}
}  // namespace

// Random twists, each undone half the time, so chains are made and broken again and again: the
// shared straight row with a generator above its middle feeding two cable pieces down into the
// sockets of elevators at both ends, the astronaut starting on one of them.
TEST_F(PowerNetworkAgreementTest, TheGameFollowsTheRoadModelOnRandomTwists)
{
    nlohmann::json j = nlohmann::json::parse(support::straightRowLevel);
    j["id"] = 501;
    j["theme"] = "steam";
    j.erase("solution");
    j["devices"] = nlohmann::json::parse(R"([
      {"type": "generator", "tile": "front,0,1", "outlets": ["east", "west"]},
      {"type": "cable", "tile": "front,0,2", "ends": ["west", "south"]},
      {"type": "elevator", "tile": "front,1,2", "socket": "north"},
      {"type": "cable", "tile": "front,0,0", "ends": ["east", "south"]},
      {"type": "elevator", "tile": "front,1,0", "socket": "north"}
    ])");
    const LevelFile level = playfixtures::Parse(j.dump());
    ASSERT_TRUE(replay.Open(level).ok());
    ASSERT_TRUE(replay.WaitForPlay().ok());
    replay.RunUntil([] { return false; }, 1.2f);  // the generator's first check
    Roads roads(level);
    const CubeGeometry& g = roads.Geometry();
    const std::vector<ElevatorAt> elevators = Elevators(level, replay, g);
    ASSERT_EQ(elevators.size(), 2u);
    PowerGenerator* generator = FindObjectOfType<PowerGenerator>();
    ASSERT_NE(generator, nullptr);
    std::mt19937 rng(5);
    std::vector<Twist> made;
    int raisedSeen = 0, loweredSeen = 0;
    uint8_t upBefore = roads.Power().up;
    ASSERT_NE(upBefore, 0);
    for (int step = 0; step < 24; ++step) {
        Twist twist = g.Twists()[rng() % g.Twists().size()].twist;
        if (!made.empty() && rng() % 2 == 0) {
            twist = made.back().Inverse();
            made.pop_back();
        } else {
            made.push_back(twist);
        }
        const auto [from, to] = g.SwipeFor(twist);
        SCOPED_TRACE("twist " + std::to_string(step) + ": " + TileRefText(from) + "->" + TileRefText(to));
        const Result<void> twisted = replay.Twist(from, to);
        ASSERT_TRUE(twisted.ok()) << twisted.error();
        roads.Apply(twist);
        replay.RunUntil([] { return false; }, 1.2f);  // the elevators arrive
        EXPECT_EQ(generator->count, roads.PowerCount());
        for (size_t k = 0; k < elevators.size(); ++k) {
            SCOPED_TRACE("elevator " + std::to_string(k));
            SteamElevator& e = *elevators[k].elevator;
            EXPECT_EQ(e.statusUp, (roads.Power().up >> k & 1) != 0);
            EXPECT_EQ(e.meshX->activeSelf(), roads.Walkable(roads.SlotOfTile(elevators[k].tile)));
        }
        ASSERT_EQ(replay.AstronautPlace(), g.Slot(roads.AstronautSlot()).ref);
        // Where the road model lets the astronaut walk, it stands on the road, not in the air
        // where a deck it rode down left it.
        if (roads.Walkable(roads.AstronautSlot())) {
            const Transform& face = replay.FaceAt(g.Slot(roads.AstronautSlot()).ref)->transform();
            const Vector3 astronaut = Player::basePlayer->transform().position();
            EXPECT_LT(std::fabs(glm::dot(astronaut - face.position(), face.up())), 0.05f);
        }
        raisedSeen += (roads.Power().up & ~upBefore) != 0 ? 1 : 0;
        loweredSeen += (upBefore & ~roads.Power().up) != 0 ? 1 : 0;
        upBefore = roads.Power().up;
    }
    EXPECT_GT(raisedSeen, 2);
    EXPECT_GT(loweredSeen, 2);
}

TEST_F(PowerNetworkAgreementTest, TheSolversAnswerToAChainLevelWinsInTheGame)
{
    // The answer scrambled by three twists: the elevator under the astronaut comes down, the one
    // on the way to a star goes up; only the power network stands between the astronaut and the
    // ship.
    const LevelFile answer = ChainAnswer();
    Roads scrambled(answer);
    const CubeGeometry& g = scrambled.Geometry();
    std::mt19937 rng(3);
    for (int i = 0; i < 3; ++i)
        scrambled.Apply(g.Twists()[rng() % g.Twists().size()].twist);
    LevelFile level = scrambled.Snapshot(answer);
    level.id = 512;
    const SolverResult solved = Solver::Solve(level);
    ASSERT_TRUE(solved.found && solved.optimal) << solved.Summary();
    ASSERT_GT(solved.solution.twists, 0);
    ASSERT_TRUE(Roads::Play(level, solved.solution.actions).won);
    level.solution = solved.solution;
    ASSERT_TRUE(replay.Open(level).ok());
    const ReplayOutcome outcome = replay.PlaySolution();
    EXPECT_TRUE(outcome.won) << outcome.failure;
    EXPECT_EQ(outcome.twists, solved.solution.twists);
}
