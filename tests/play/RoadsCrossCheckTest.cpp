// The level tools' road model and the game's navigation must agree on where the astronaut can
// walk, whatever twists the planet went through: random twist sequences on a busy level, after
// each twist comparing every tile's place and reachability.
#include "tests/play/PlayFixtures.h"

#include "levels/Roads.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMesh.h"
#include "play/CubeMotion.h"
#include "play/Player.h"

#include <random>

using playfixtures::LevelTest;
// The level fixture under the name of what these tests cover.
using RoadsCrossCheckTest = LevelTest;

namespace {
// Roads of every shape and turn on every place, some bare, some blocked.
LevelFile BusyLevel(unsigned seed)
{
    LevelFile level;
    level.id = 101;
    level.planet = 1;
    level.size = 3;
    const CubeGeometry geometry(3);
    std::mt19937 rng(seed);
    for (int s = 0; s < geometry.SlotCount(); ++s) {
        LevelTile tile;
        tile.at = geometry.Slot(s).ref;
        const int pick = static_cast<int>(rng() % 12);
        if (pick < 10)
            tile.shape = static_cast<RoadShape>(pick % 5);
        tile.turn = static_cast<int>(rng() % 4);
        tile.blocked = tile.shape && rng() % 10 == 0;
        level.tiles.push_back(tile);
    }
    level.tiles[0].shape = RoadShape::X;
    level.tiles[0].blocked = false;
    level.astronaut = level.tiles[0].at;
    const int ship = geometry.SlotCount() - 1;
    level.tiles[static_cast<size_t>(ship)].shape = RoadShape::X;
    level.tiles[static_cast<size_t>(ship)].blocked = false;
    level.ship.at = geometry.Slot(ship).ref;
    level.ship.flag = geometry.Slot(geometry.Neighbour(ship, 0).slot).ref;
    level.stars.push_back({geometry.Slot(geometry.SlotCount() / 2).ref, StarKind::Low});
    return level;
}
}  // namespace

TEST_F(RoadsCrossCheckTest, RoadModelAndNavigationAgreeAfterRandomTwists)
{
    int reachable = 0;  // the comparison means something only if some tiles can be walked to
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const LevelFile level = BusyLevel(seed);
        ASSERT_TRUE(replay.Open(level).ok());
        ASSERT_TRUE(replay.WaitForPlay().ok());
        CubeMotion& cube = *LevelReplay::Cube();
        Roads roads(level);
        const CubeGeometry& geometry = roads.Geometry();
        std::mt19937 rng(seed * 31u);
        for (int step = 0; step < 6; ++step) {
            const Twist twist = geometry.Twists()[rng() % geometry.Twists().size()].twist;
            const auto [a, b] = geometry.SwipeFor(twist);
            ASSERT_EQ(geometry.TwistFromSwipe(a, b), twist);
            ASSERT_TRUE(cube.SpinSide(*replay.FaceAt(a), *replay.FaceAt(b), CubeMotion::SpinType::Swipe));
            ASSERT_TRUE(replay.RunUntil([&] { return !cube.IsCubeRotating(); }, 2.0f));
            roads.Apply(twist);

            const Vector3 astronaut = Player::basePlayer->transform().position();
            const std::vector<int> reach = roads.Reachable(roads.AstronautSlot());
            ASSERT_EQ(replay.AstronautPlace(), geometry.Slot(roads.AstronautSlot()).ref);
            for (int s = 0; s < geometry.SlotCount(); ++s) {
                const TileRef place = geometry.Slot(s).ref;
                GameObject* face = replay.FaceAt(place);
                ASSERT_NE(face, nullptr);
                // The same tile lies there in both.
                EXPECT_EQ(face->name, TileRefText(geometry.Slot(roads.TileAt(s)).ref)) << TileRefText(place);
                if (s == roads.AstronautSlot())
                    continue;
                const bool inRoads = std::find(reach.begin(), reach.end(), s) != reach.end();
                NavMeshPath path;
                const bool found = NavMesh::CalculatePath(astronaut, face->transform().position(), NavMesh::AllAreas, path);
                const bool inGame = found && path.status == NavMeshPathStatus::PathComplete;
                EXPECT_EQ(inGame, inRoads) << "step " << step << ", " << TileRefText(place);
                reachable += inRoads ? 1 : 0;
            }
        }
    }
    EXPECT_GT(reachable, 10);
}
