// The Lava planet's devices played through the real game: the volcano's eruption with its floods,
// camera shake and scare, the "Lava" death beside or on the volcano, the ship's tile keeping its
// walk target; an asteroid tile breaking away behind the astronaut; a random lava group's stones
// and walkable roads following its draw under several seeds. The road model watches alongside.
#include "tests/play/PlayFixtures.h"

#include "levels/Roads.h"
#include "mechanics/lava/AsteroidTileFall.h"
#include "mechanics/lava/CameraShakeEffect.h"
#include "mechanics/lava/LavaFlood.h"
#include "mechanics/lava/LavaMechanic.h"
#include "mechanics/lava/LavaWalkGate.h"
#include "mechanics/lava/RandomLavaTile.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavPiece.h"
#include "platform/render/Camera.h"
#include "play/Player.h"
#include "tests/mechanics/lava/LavaSampleLevels.h"

using LavaMechanicTest = playfixtures::LevelTest;
using AsteroidTileFallTest = playfixtures::LevelTest;
using RandomLavaTileTest = playfixtures::LevelTest;

namespace {

TileRef T(const char* place) { return *LevelParser::ParseTileRef(place); }

// The swipe of a twist that moves none of the front face's tiles nor the right face's first two
// columns (the back layer).
std::pair<TileRef, TileRef> FarSwipe()
{
    const CubeGeometry g(3);
    for (const TwistMap& m : g.Twists()) {
        bool touches = false;
        for (int s : m.moved) {
            const TileRef r = g.Slot(s).ref;
            touches = touches || r.face == CubeFace::Front || (r.face == CubeFace::Right && r.col < 2);
        }
        if (!touches)
            return g.SwipeFor(m.twist);
    }
    ADD_FAILURE() << "no far twist";
    return {};
}

LavaFlood* FloodOn(LevelReplay& replay, const char* place)
{
    GameObject* face = replay.FaceAt(T(place));
    return face != nullptr ? face->transform().GetChild(0)->gameObject().GetComponentInChildren<LavaFlood>(true) : nullptr;
}

bool LavaShows(LevelReplay& replay, const char* place)
{
    LavaFlood* flood = FloodOn(replay, place);
    return flood != nullptr && flood->triggerObject.Get() != nullptr && flood->triggerObject->activeSelf();
}

// The switch the volcano throws: the second child of the tile's walkable part.
GameObject* GateOn(LevelReplay& replay, const char* place)
{
    GameObject* face = replay.FaceAt(T(place));
    Transform* walk = face != nullptr ? face->transform().GetChild(0) : nullptr;
    return walk != nullptr && walk->childCount() > 1 ? &walk->GetChild(1)->gameObject() : nullptr;
}

Result<void> TwistFar(LevelReplay& replay)
{
    const auto swipe = FarSwipe();
    return replay.Twist(swipe.first, swipe.second);
}

}  // namespace

TEST_F(LavaMechanicTest, AnEruptionFloodsTheVolcanosFaceShakesTheCameraAndRecedesAtTheNextTwist)
{
    OpenAndPlay(lavalevels::VolcanoRow());
    LavaMechanic* volcano = replay.FaceAt(T("front,1,2"))->GetComponentInChildren<LavaMechanic>(true);
    ASSERT_NE(volcano, nullptr);
    ASSERT_NE(CameraShakeEffect::instance.Get(), nullptr);
    Transform& camera = CameraShakeEffect::instance->transform();
    const Vector3 cameraHome = camera.localPosition;
    // Across the edge, a face level below the volcano: out of the lava's reach.
    ASSERT_TRUE(replay.Walk(T("right,1,0")).ok());
    Roads model(replay.Level());
    ASSERT_TRUE(model.WalkTo(model.Geometry().SlotOf(T("right,1,0"))));

    ASSERT_TRUE(TwistFar(replay).ok());
    model.Apply(*model.Geometry().TwistFromSwipe(FarSwipe().first, FarSwipe().second));
    EXPECT_TRUE(volcano->vulcanoErupted);
    EXPECT_FALSE(Controller().failed);
    EXPECT_TRUE(volcano->ownExplosion->activeSelf());
    EXPECT_TRUE(CameraShakeEffect::instance->running);
    replay.Frames(3);
    EXPECT_NE(camera.localPosition, cameraHome);
    // Game and model agree on every flooded tile (the volcano's own tile shows its lava too).
    const CubeGeometry& g = model.Geometry();
    for (int s = 0; s < g.SlotCount(); ++s) {
        const std::string place = TileRefText(g.Slot(s).ref);
        EXPECT_EQ(LavaShows(replay, place.c_str()), model.Flooded(s) || place == "front,1,2") << place;
    }
    ASSERT_NE(GateOn(replay, "front,1,1"), nullptr);
    EXPECT_FALSE(GateOn(replay, "front,1,1")->activeSelf());
    EXPECT_TRUE(GateOn(replay, "front,1,0")->activeSelf());
    // The flooded tile bars the way back along the row.
    EXPECT_FALSE(replay.Walk(T("front,1,0")).ok());
    // The shake settles exactly where the camera stood.
    replay.Frames(150);
    EXPECT_FALSE(CameraShakeEffect::instance->running);
    EXPECT_EQ(camera.localPosition, cameraHome);

    // The next twist: the lava recedes as it starts, and no eruption follows it.
    ASSERT_TRUE(TwistFar(replay).ok());
    EXPECT_FALSE(volcano->vulcanoErupted);
    EXPECT_FALSE(LavaShows(replay, "front,1,1"));
    EXPECT_TRUE(GateOn(replay, "front,1,1")->activeSelf());
    EXPECT_FALSE(volcano->ownExplosion->activeSelf());
    const Result<void> back = replay.Walk(T("front,1,0"));
    ASSERT_TRUE(back.ok()) << back.error();
    // And the third erupts again.
    ASSERT_TRUE(TwistFar(replay).ok());
    EXPECT_TRUE(volcano->vulcanoErupted);
    EXPECT_TRUE(LavaShows(replay, "front,1,1"));
    EXPECT_FALSE(Controller().failed);
}

TEST_F(LavaMechanicTest, AnEruptionKillsTheAstronautBesideOrOnTheVolcano)
{
    for (const char* standOn : {"front,1,1", "front,1,2"}) {
        SCOPED_TRACE(standOn);
        OpenAndPlay(lavalevels::VolcanoRow());
        ASSERT_TRUE(replay.Walk(T(standOn)).ok());
        const Result<void> twisted = TwistFar(replay);
        EXPECT_TRUE(replay.RunUntil([] { return Controller().failed; }, 2.0f)) << (twisted ? "" : twisted.error());
        EXPECT_TRUE(Controller().stop);
        EXPECT_EQ(replay.DeviceUnderAstronaut().first, standOn == std::string("front,1,2") ? "volcano" : "");
        EXPECT_TRUE(replay.RunUntil([] { return LevelReplay::Controller()->failShown; }, 8.0f));
        EXPECT_FALSE(Controller().won);
    }
}

TEST_F(LavaMechanicTest, TheShipsTileIsFloodedButKeepsItsWalkTarget)
{
    OpenAndPlay(lavalevels::ShipBesideVolcano());
    ASSERT_TRUE(TwistFar(replay).ok());
    EXPECT_TRUE(LavaShows(replay, "front,1,0"));
    EXPECT_TRUE(LavaShows(replay, "front,1,1"));
    EXPECT_TRUE(GateOn(replay, "front,1,0")->activeSelf());
    EXPECT_FALSE(GateOn(replay, "front,1,1")->activeSelf());
    EXPECT_FALSE(Controller().failed);
}

TEST_F(AsteroidTileFallTest, AnAsteroidTileBreaksAwayHalfASecondAfterTheAstronautLeaves)
{
    OpenAndPlay(lavalevels::AsteroidRow());
    GameObject* face = replay.FaceAt(T("front,1,1"));
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->GetComponentInChildren<AsteroidTileFall>(true), nullptr);
    ASSERT_TRUE(replay.Walk(T("front,1,2")).ok());
    replay.Frames(45);
    EXPECT_EQ(face->GetComponentInChildren<AsteroidTileFall>(true), nullptr);
    EXPECT_NE(face->transform().Find("BrokenTile"), nullptr);
    // Its road is gone with it.
    EXPECT_FALSE(replay.Walk(T("front,1,0")).ok());
    EXPECT_FALSE(Controller().failed);
}

TEST_F(AsteroidTileFallTest, AnAsteroidTileWaitsWhileTheAstronautHasComeBackOntoIt)
{
    OpenAndPlay(lavalevels::AsteroidRow());
    GameObject* face = replay.FaceAt(T("front,1,1"));
    ASSERT_TRUE(replay.Walk(T("front,1,1")).ok());
    ASSERT_TRUE(replay.Walk(T("front,1,2")).ok());
    ASSERT_TRUE(replay.Walk(T("front,1,1")).ok());  // back within the half second
    replay.Frames(90);
    EXPECT_NE(face->GetComponentInChildren<AsteroidTileFall>(true), nullptr) << "fell under the astronaut";
    ASSERT_TRUE(replay.Walk(T("front,1,2")).ok());
    replay.Frames(2);
    // The wait from the first exit ends as soon as the astronaut is off: it falls at once.
    EXPECT_EQ(face->GetComponentInChildren<AsteroidTileFall>(true), nullptr);
}

TEST_F(RandomLavaTileTest, ARandomLavaGroupsStonesAndRoadsFollowItsDrawAtEveryTwist)
{
    std::set<std::array<bool, 4>> seen;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        replay.seed = seed;
        OpenAndPlay(lavalevels::groupLevel);
        RandomLavaTile* group = replay.FaceAt(T("front,0,0"))->GetComponentInChildren<RandomLavaTile>(true);
        ASSERT_NE(group, nullptr);
        const char* places[] = {"front,0,0", "front,0,1", "front,1,1", "front,1,0"};
        for (int twist = 0; twist <= 2; ++twist) {
            if (twist > 0) {
                ASSERT_TRUE(TwistFar(replay).ok());
            }
            const auto down = group->tileDown;
            seen.insert(down);
            const int lowered = static_cast<int>(std::count(down.begin(), down.end(), true));
            EXPECT_TRUE(lowered == 2 || lowered == 3);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(group->links[i]->activeSelf(), down[i]);
                EXPECT_EQ(group->linkAngles[i]->activeSelf(), down[i]);
                EXPECT_EQ(group->animators[i]->GetBool("down"), down[i]);
                // Walkable exactly while lowered: one live road piece on the tile, or none.
                int live = 0;
                for (NavPiece* piece : replay.FaceAt(T(places[i]))->GetComponentsInChildren<NavPiece>(true))
                    live += piece->IsLive() ? 1 : 0;
                EXPECT_EQ(live, down[i] ? 1 : 0) << places[i];
            }
            int surfaces = 0;
            for (const auto& surface : group->navMeshes)
                surfaces += surface->activeSelf() ? 1 : 0;
            EXPECT_EQ(surfaces, 1);
        }
        // Beside the group the level plays the same under every draw.
        ASSERT_TRUE(replay.Walk(T("front,2,2")).ok());
    }
    EXPECT_GE(seen.size(), 3u);
}
