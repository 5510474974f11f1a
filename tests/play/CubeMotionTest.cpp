// The twistable cube: which layer a swipe turns and which way, the pop-out swell, twist counting
// and events, undo, shuffle, the whole-cube drag and the turn back to the astronaut. Twists are
// checked against the level tools' cube geometry, so game and solver agree on every swipe.
#include "tests/play/PlayFixtures.h"

#include "levels/CubeGeometry.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "play/CubeMotion.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "play/TilePlaces.h"

// The level fixture under the name of what these tests cover.
using CubeMotionTest = playfixtures::LevelTest;

TEST(CubeMotionSlice, SwipesChooseTheirLayerAndDirection)
{
    struct Case {
        const char* name;
        Vector3 r;
        Vector3 s;
        int axis;
        int direction;
    };
    // The expected turn follows the cross product of the touched side's outward direction and the
    // swipe. Right side swiped up is x cross y = +z, so axis 2, direction 1; top swiped toward +x
    // is y cross x = -z, so axis 2, direction -1.
    const Case cases[] = {
        {"right side, swiped up", {1.5f, 0, -1}, {0, 1, 0}, 2, 1},
        {"right side, swiped toward -z", {1.5f, 0, -1}, {0, 0, -1}, 1, 1},
        {"right side, swiped down", {1.5f, 0, 0}, {0, -1, 0}, 2, -1},
        {"top, swiped toward +z", {0, 1.5f, 0}, {0, 0, 1}, 0, 1},
        {"top, swiped toward +x", {0, 1.5f, 0}, {1, 0, 0}, 2, -1},
        {"left side, swiped up", {-1.5f, 0, 0}, {0, 1, 0}, 2, -1},
        {"front, swiped right", {0, 0, -1.5f}, {1, 0, 0}, 1, -1},
        {"front, swiped up", {0, 0, -1.5f}, {0, 1, 0}, 0, 1},
        {"back, swiped up", {0, 0, 1.5f}, {0, 1, 0}, 0, -1},
        {"equal swipe components tie to the second row", {1.5f, 0, 0}, {0, 1, 1}, 1, -1},
        {"|x| = |y| > |z| counts as a z side", {1.5f, 1.5f, 0.5f}, {1, 0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases pin the ties. On the right side, a swipe of equal y and z could turn about +z
        // or -y, and the z part wins, giving axis 1, direction -1. A point with |x| = |y| = 1.5
        // counts as a z side, so a swipe toward +x gives z cross x = +y.
        const CubeMotion::SliceChoice choice = CubeMotion::ChooseSlice(c.r, c.s);
        EXPECT_EQ(choice.axis, c.axis);
        EXPECT_EQ(choice.direction, c.direction);
    }
}

TEST(CubeMotionSlice, PopOutSwellsToOnePointTwoHalfway)
{
    struct Case {
        Vector3 euler;
        float scale;
    };
    // The swell depends on how far the turn is into its quarter: 22.5 degrees gives 1.1, 45 gives
    // 1.2, and 90 is back at 1. Later quarters repeat this, so 315 acts like 45 and 270 like 0. An
    // x angle of about a full turn must count as no turn and leave the 1.2 of y = 45 alone.
    const Case cases[] = {{{0, 0, 0}, 1.0f},     {{0, 45, 0}, 1.2f},  {{0, 90, 0}, 1.0f},         {{0, 0, 315}, 1.2f},
                          {{22.5f, 0, 0}, 1.1f}, {{0, 0, 270}, 1.0f}, {{359.99999f, 45, 0}, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.euler.x + c.euler.y + c.euler.z);
        EXPECT_NEAR(CubeMotion::PopOutScale(c.euler), c.scale, 1e-4f);
    }
}

namespace {
// Each tile object keeps the name of the place it started on.
std::map<std::string, TileRef> PlacesByTile(LevelReplay& replay)
{
    // The map is keyed by object name, so tile names must be unique within the cube. Tiles for
    // which PlaceOf finds no place are left out. Two of these maps are equal only when the same
    // tiles lie in the same places, which is how the undo tests compare whole cubes.
    std::map<std::string, TileRef> places;
    for (GameObject* face : TilePlaces::Faces(LevelReplay::Cube()->transform()))
        if (auto at = replay.PlaceOf(*face))
            places[face->name] = *at;
    return places;
}
}  // namespace

TEST_F(CubeMotionTest, EveryNeighbourSwipeTurnsTheLayerTheToolsPredictAndUndoTurnsItBack)
{
    OpenAndPlay(playfixtures::oneTwist);
    CubeMotion& cube = *LevelReplay::Cube();
    // The tools' geometry must have the same size as the level's cube, three tiles along an edge,
    // or the slots would not correspond.
    const CubeGeometry geometry(3);
    const auto start = PlacesByTile(replay);
    int twists = 0;
    // Starts from the centre tile of each face and swipes to its four neighbours: 6 x 4 = 24
    // swipes, each followed by its undo, so 48 twists in all.
    for (int face = 0; face < CubeFaceCount; ++face) {
        const TileRef a{static_cast<CubeFace>(face), 1, 1};
        const int slotA = geometry.SlotOf(a);
        for (int side = 0; side < 4; ++side) {
            const int slotB = geometry.Neighbour(slotA, side).slot;
            const TileRef b = geometry.Slot(slotB).ref;
            SCOPED_TRACE(TileRefText(a) + " -> " + TileRefText(b));
            const std::optional<Twist> twist = geometry.TwistFromSwipe(a, b);
            ASSERT_TRUE(twist.has_value());
            GameObject* tileA = replay.FaceAt(a);
            GameObject* tileB = replay.FaceAt(b);
            ASSERT_TRUE(cube.SpinSide(*tileA, *tileB, CubeMotion::SpinType::Swipe));
            // The cube must be at rest before places are compared, and also before the next
            // request, because a swipe made during a turn is recorded but not turned.
            ASSERT_TRUE(replay.RunUntil([&] { return !cube.IsCubeRotating(); }, 2.0f));
            ++twists;
            // Every tile went where the tools' twist map sends it.
            const TwistMap& map = geometry.Map(*twist);
            for (GameObject* f : TilePlaces::Faces(cube.transform())) {
                // The starting place can be used in every round because the undo at the end of
                // each round brings the cube back to it.
                const TileRef before = start.at(f->name);
                // Reads as a chain: the tile's old place gives its slot, the twist map gives the
                // slot it moves to, and that slot gives the expected place.
                const TileRef expected = geometry.Slot(map.destination[static_cast<size_t>(geometry.SlotOf(before))]).ref;
                EXPECT_EQ(replay.PlaceOf(*f), expected) << f->name;
            }
            EXPECT_EQ(cube.GetBackwardsCount(), 1);
            cube.Backwards();
            ASSERT_TRUE(replay.RunUntil([&] { return !cube.IsCubeRotating(); }, 2.0f));
            ++twists;
            EXPECT_EQ(cube.GetBackwardsCount(), 0);
            // This is a check of the undo and also the condition the next round depends on.
            EXPECT_EQ(PlacesByTile(replay), start);
        }
    }
    // An undo counts as a twist too.
    EXPECT_EQ(Controller().twistsUsed, twists);
}

TEST_F(CubeMotionTest, TwistRaisesItsEventsOnceAroundTheCount)
{
    OpenAndPlay(playfixtures::oneTwist);
    CubeMotion& cube = *LevelReplay::Cube();
    // The count starts at -1, a value no real count has, so a finish handler that never ran cannot
    // pass for one that saw a count.
    int turns = 0, finished = 0, countAtFinish = -1;
    Subscription onTurn = CubeMotion::OnTurn.Subscribe([&] { ++turns; });
    // The count and the flag are read inside the handler, which fixes the order: by the time the
    // finish event is raised, the twist has been counted and the cube no longer reports that it is
    // rotating.
    Subscription onFinished = CubeMotion::OnTurnFinished.Subscribe([&] {
        ++finished;
        countAtFinish = Controller().twistsUsed;
        EXPECT_FALSE(cube.isRotating);
    });
    LogCapture log;
    ASSERT_TRUE(cube.SpinSide(*replay.FaceAt({CubeFace::Front, 0, 1}), *replay.FaceAt({CubeFace::Front, 1, 1}),
                              CubeMotion::SpinType::Swipe));
    // No frame has run yet, so the turn event must come from within SpinSide itself, while the
    // finish event has to wait for the turn.
    EXPECT_EQ(turns, 1);
    EXPECT_TRUE(log.Contains("cubemotion"));
    EXPECT_EQ(finished, 0);
    // A second request while the first turns is recorded for undo but not turned.
    EXPECT_TRUE(
        cube.SpinSide(*replay.FaceAt({CubeFace::Up, 1, 1}), *replay.FaceAt({CubeFace::Up, 1, 2}), CubeMotion::SpinType::Swipe));
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(cube.GetBackwardsCount(), 2);
    // Quarter turn at 360°/s: a quarter of a second, swelling on the way.
    float largest = 1.0f;
    // The scale is sampled on every frame because it is back at 1 when the turn ends.
    replay.onFrame = [&] { largest = std::max(largest, cube.rotObjectTransform->localScale.x); };
    ASSERT_TRUE(replay.RunUntil([&] { return finished == 1; }, 0.4f));
    // The hook refers to locals of this test, so it is removed once the sampling is done.
    replay.onFrame = nullptr;
    // The peak is 1.2 at 45 degrees, but frames sample the turn in steps and may miss it, hence
    // the lower bound.
    EXPECT_GT(largest, 1.15f);
    EXPECT_EQ(cube.rotObjectTransform->localScale.x, 1.0f);
    EXPECT_EQ(countAtFinish, 1);
    EXPECT_EQ(turns, 1);
}

TEST_F(CubeMotionTest, SwipesBetweenTilesThatAreNotNeighboursAreRefused)
{
    OpenAndPlay(playfixtures::oneTwist);
    CubeMotion& cube = *LevelReplay::Cube();
    // The two tiles share a row but lie two columns apart. The refusal must leave nothing on the
    // undo stack as well as not turning the cube.
    EXPECT_FALSE(cube.SpinSide(*replay.FaceAt({CubeFace::Front, 0, 0}), *replay.FaceAt({CubeFace::Front, 0, 2}),
                               CubeMotion::SpinType::Swipe));
    EXPECT_EQ(cube.GetBackwardsCount(), 0);
    EXPECT_FALSE(cube.IsCubeRotating());
    // Undo with nothing recorded does nothing.
    cube.Backwards();
    EXPECT_FALSE(cube.IsCubeRotating());
}

TEST_F(CubeMotionTest, UndoTurnsTheLastTwistBackFirst)
{
    OpenAndPlay(playfixtures::oneTwist);
    CubeMotion& cube = *LevelReplay::Cube();
    auto idle = [&] { return !cube.IsCubeRotating(); };
    const auto start = PlacesByTile(replay);
    cube.SpinSide(*replay.FaceAt({CubeFace::Front, 0, 1}), *replay.FaceAt({CubeFace::Front, 1, 1}), CubeMotion::SpinType::Swipe);
    ASSERT_TRUE(replay.RunUntil(idle, 1.0f));
    // This picture of the cube between the two twists is what the first undo must restore;
    // comparing with the start alone would not show the order.
    const auto afterFirst = PlacesByTile(replay);
    cube.SpinSide(*replay.FaceAt({CubeFace::Up, 0, 0}), *replay.FaceAt({CubeFace::Up, 0, 1}), CubeMotion::SpinType::Swipe);
    ASSERT_TRUE(replay.RunUntil(idle, 1.0f));
    EXPECT_EQ(cube.GetBackwardsCount(), 2);
    Controller().Undo();
    cube.Backwards();  // ignored: the undo is still turning
    ASSERT_TRUE(replay.RunUntil(idle, 1.0f));
    // Only one undo has been used up, which shows that the extra Backwards call during the turn
    // took nothing from the stack.
    EXPECT_EQ(Controller().UndosLeft(), 1);
    EXPECT_EQ(PlacesByTile(replay), afterFirst);
    Controller().Undo();
    ASSERT_TRUE(replay.RunUntil(idle, 1.0f));
    EXPECT_EQ(Controller().UndosLeft(), 0);
    EXPECT_EQ(PlacesByTile(replay), start);
    // Two swipes and two undos each count, so four twists.
    EXPECT_EQ(Controller().twistsUsed, 4);
}

TEST_F(CubeMotionTest, ShuffleCountsEachOfItsTwistsAndClearsTheUndoStack)
{
    OpenAndPlay(playfixtures::oneTwist);
    CubeMotion& cube = *LevelReplay::Cube();
    // One ordinary twist first, so that the shuffle has an undo entry to clear and a twist count
    // of 1 to add to.
    cube.SpinSide(*replay.FaceAt({CubeFace::Front, 0, 1}), *replay.FaceAt({CubeFace::Front, 1, 1}), CubeMotion::SpinType::Swipe);
    ASSERT_TRUE(replay.RunUntil([&] { return !cube.IsCubeRotating(); }, 1.0f));
    int turns = 0;
    Subscription onTurn = CubeMotion::OnTurn.Subscribe([&] { ++turns; });
    Random::InitState(7);
    Controller().Schuffle();
    EXPECT_TRUE(Controller().CubeInMotion());
    // The stack is already empty when Schuffle returns, before any frame has turned the cube.
    EXPECT_EQ(cube.GetBackwardsCount(), 0);
    // This wait relies on the cube reporting that it rotates for the whole series, including
    // between one twist and the next.
    ASSERT_TRUE(replay.RunUntil([&] { return !cube.IsCubeRotating(); }, 10.0f));
    EXPECT_GE(turns, 3);
    EXPECT_LE(turns, 8);
    // The 1 is the swipe made before the subscription, which the turn counter did not see.
    EXPECT_EQ(Controller().twistsUsed, 1 + turns);
}

TEST_F(CubeMotionTest, FirstDragDoesNotTurnTheCubeAndLaterOnesDo)
{
    OpenAndPlay(playfixtures::oneTwist);
    CubeMotion& cube = *LevelReplay::Cube();
    GameObject& cam = LevelReplay::MainCamera()->gameObject();
    const Quaternion before = cube.transform().rotation();
    cube.RotateCubeAroudAxis(Vector2(30, 0), cam);
    // The comparison is exact, since the first drag must leave the rotation untouched and not
    // merely nearly so.
    EXPECT_EQ(cube.transform().rotation(), before);
    cube.RotateCubeAroudAxis(Vector2(30, 0), cam);
    EXPECT_GT(Rotation::Angle(cube.transform().rotation(), before), 1.0f);
}

TEST_F(CubeMotionTest, FocusTurnsThePlanetUntilTheAstronautStandsOnTop)
{
    OpenAndPlay(playfixtures::oneTwist);
    CubeMotion& cube = *LevelReplay::Cube();
    GameObject& cam = LevelReplay::MainCamera()->gameObject();
    // An empty drag uses up the first call, which never turns the cube, so all twenty drags below
    // count.
    cube.RotateCubeAroudAxis(Vector2(0, 0), cam);
    for (int i = 0; i < 20; ++i)
        cube.RotateCubeAroudAxis(Vector2(40, 25), cam);
    cube.ResetCubeRot();
    // The flag must be up as soon as the reset is asked for, because the wait below would
    // otherwise end at once.
    EXPECT_TRUE(PlayerInput::instance->cubeMoving);
    ASSERT_TRUE(replay.RunUntil([] { return !PlayerInput::instance->cubeMoving; }, 3.0f));
    // The astronaut's up vector is checked, not the cube's rotation, because the right final
    // rotation depends on the face the astronaut stands on.
    const Vector3 up = Player::basePlayer->transform().up();
    EXPECT_GT(glm::dot(up, Vec3::up), 0.999f);
    // The cube root is back under the pivot and the carrier is gone.
    EXPECT_EQ(cube.transform().parent()->gameObject().name, "Pivot");
    // The carrier is allowed one more frame to disappear before it is looked for.
    replay.Frame();
    EXPECT_EQ(GameObject::Find("focusCarrier"), nullptr);
}
