// The solver's road model and the game's navigation agree on which tiles the astronaut can reach:
// after random twists, pieces placed as the level builder places them (turned with their tiles,
// their own turn from the file) give complete paths exactly between tiles of one joined set.
#ifdef CUBEHOARD_HAVE_NAV
#include "levels/Roads.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavPiece.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Vector3 ToVector(const Int3& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

class NavAgreement : public support::EngineTest {};

TEST_F(NavAgreement, ReachableSetsMatchAfterRandomTwists)
{
    std::mt19937 rng(314);
    int joinedPairs = 0, apartPairs = 0;
    const RoadShape shapes[] = {RoadShape::S, RoadShape::C, RoadShape::T, RoadShape::X, RoadShape::D};
    for (int round = 0; round < 12; ++round) {
        LevelFile level;
        const CubeGeometry g(3);
        for (int s = 0; s < g.SlotCount(); ++s)
            if (rng() % 3 != 0)
                level.tiles.push_back({g.Slot(s).ref, shapes[rng() % 5], static_cast<int>(rng() % 4), false});
        level.astronaut = level.tiles[0].at;
        level.ship = {level.tiles[1].at, level.tiles[1].at};  // no stars: the ship's tile is open
        Roads roads(level);
        for (int k = 0; k < 6; ++k)
            roads.Apply(g.Twists()[rng() % g.Twists().size()].twist);

        Engine::Reset();
        std::vector<int> walkable;
        for (int s = 0; s < g.SlotCount(); ++s) {
            if (!roads.Walkable(s))
                continue;
            walkable.push_back(s);
            const SlotInfo& slot = g.Slot(s);
            const LevelTile* tile = level.FindTile(g.Slot(roads.TileAt(s)).ref);
            ASSERT_NE(tile, nullptr);
            // The tile's own north now: the slot's north turned by the quarter turns it gained.
            const Int3 frame[4] = {slot.north, slot.east, -slot.north, -slot.east};
            const Vector3 north = ToVector(frame[roads.QuarterAt(s)]);
            const Vector3 normal = ToVector(slot.normal);
            GameObject& go = GameObject::Create(RoadPieceName(*tile->shape));
            go.transform().SetPositionAndRotation(ToVector(slot.cubelet) + normal * 0.5f, Rotation::LookRotation(north, normal));
            NavPiece& piece = go.AddComponent<NavPiece>();
            piece.shape = *tile->shape;
            piece.turn = tile->turn;
        }
        auto centre = [&](int s) { return ToVector(g.Slot(s).cubelet) + ToVector(g.Slot(s).normal) * 0.5f; };
        // From a few starting tiles to every walkable tile.
        for (size_t a = 0; a < walkable.size(); a += 7) {
            const auto reach = roads.Reachable(walkable[a]);
            for (int b : walkable) {
                NavMeshPath path;
                NavMesh::CalculatePath(centre(walkable[a]), centre(b), NavMesh::AllAreas, path);
                const bool inSet = std::find(reach.begin(), reach.end(), b) != reach.end();
                (inSet && b != walkable[a] ? joinedPairs : apartPairs) += 1;
                ASSERT_EQ(path.status == NavMeshPathStatus::PathComplete, inSet)
                    << "round " << round << ": " << TileRefText(g.Slot(walkable[a]).ref) << " to " << TileRefText(g.Slot(b).ref);
            }
        }
    }
    // Both answers occur often, so the agreement means something.
    EXPECT_GT(joinedPairs, 100);
    EXPECT_GT(apartPairs, 100);
}

}  // namespace
#endif
