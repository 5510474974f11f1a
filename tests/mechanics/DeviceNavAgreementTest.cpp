// The road model (the solver's and the level tools' referee) and the game's navigation agree on
// where the astronaut can walk on levels with devices, while the devices change: planet-2 levels'
// stored solutions played action by action through the game, after each action every tile's
// reachability compared, with cracked ice and buried avalanche tiles among them.
#include "tests/play/PlayFixtures.h"

#include "levels/Roads.h"
#include "platform/nav/NavMesh.h"
#include "play/LevelBuilder.h"
#include "play/Player.h"

using DeviceNavAgreementTest = playfixtures::LevelTest;

TEST_F(DeviceNavAgreementTest, RoadModelAndNavigationAgreeWhileDevicesChange)
{
    int compared = 0, spentTiles = 0, crackedTiles = 0;
    for (int id : {203, 209, 214, 220}) {
        SCOPED_TRACE(id);
        const Result<LevelFile> loaded = LevelBuilder::Load(LevelBuilder::LevelPath(id));
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const LevelFile& level = loaded.value();
        ASSERT_TRUE(replay.Open(level).ok());
        ASSERT_TRUE(replay.WaitForPlay().ok());
        Roads roads(level);
        const CubeGeometry& geometry = roads.Geometry();
        const auto& actions = level.solution->actions;
        for (size_t i = 0; i < actions.size() && !roads.Won(); ++i) {
            SCOPED_TRACE("after action " + std::to_string(i));
            const SolutionAction& a = actions[i];
            if (a.kind == SolutionActionKind::Twist) {
                ASSERT_TRUE(replay.Twist(a.tile, a.to).ok());
                roads.Apply(*geometry.TwistFromSwipe(a.tile, a.to));
            } else if (a.kind == SolutionActionKind::Walk) {
                ASSERT_TRUE(replay.Walk(a.tile).ok());
                ASSERT_TRUE(roads.WalkTo(geometry.SlotOf(a.tile)));
            } else {
                ASSERT_TRUE(replay.TurnTo(a.tile).ok());
            }
            if (roads.Won())
                break;
            replay.Frames(45);  // an avalanche closes half a second after the astronaut left
            ASSERT_EQ(replay.AstronautPlace(), geometry.Slot(roads.AstronautSlot()).ref);
            const Vector3 astronaut = Player::basePlayer->transform().position();
            const std::vector<int> reach = roads.Reachable(roads.AstronautSlot());
            for (int s = 0; s < geometry.SlotCount(); ++s) {
                if (s == roads.AstronautSlot())
                    continue;
                GameObject* face = replay.FaceAt(geometry.Slot(s).ref);
                ASSERT_NE(face, nullptr);
                const bool inRoads = std::find(reach.begin(), reach.end(), s) != reach.end();
                NavMeshPath path;
                const bool found = NavMesh::CalculatePath(astronaut, face->transform().position(), NavMesh::AllAreas, path);
                EXPECT_EQ(found && path.status == NavMeshPathStatus::PathComplete, inRoads) << TileRefText(geometry.Slot(s).ref);
                compared += 1;
                if (roads.PassOnce(s) && roads.HasRoad(s) && !roads.PassOnceOpen(s))
                    spentTiles += 1;  // cracked ice, a buried avalanche
            }
        }
        crackedTiles += roads.CrackedIce();
    }
    EXPECT_GT(compared, 500);
    // The devices did change while compared: tiles spent behind the astronaut, ice cracked.
    EXPECT_GT(spentTiles, 0);
    EXPECT_GT(crackedTiles, 0);
}
