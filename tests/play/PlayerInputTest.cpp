// The input interpreter driven by a finger: selecting tiles near their centres, swipes that twist
// (or are refused), taps that walk, drags that turn the planet and make the astronaut dizzy,
// double taps, two-finger turns and the tutorial's click steps.
#include "tests/play/PlayFixtures.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "play/CharacterMovement.h"
#include "play/CubeMotion.h"
#include "play/Player.h"
#include "play/PlayerInput.h"

// The level fixture under the name of what these tests cover.
using PlayerInputTest = playfixtures::LevelTest;

namespace {
PlayerInput& In() { return *PlayerInput::instance; }

// The screen point of a spot on a tile, `offset` world units from its centre along the diagonal.
Vector2 OffCentre(const GameObject& face, float offset)
{
    const Transform& t = face.transform();
    const Vector3 world = t.position() + Vec3::Normalized(t.right() + t.forward()) * offset;
    return Vector2(LevelReplay::MainCamera()->WorldToScreenPoint(world));
}

int Twists() { return LevelReplay::Controller()->twistsUsed; }
}  // namespace

TEST_F(PlayerInputTest, APressAnywhereOnATileSelectsIt)
{
    OpenAndPlay(playfixtures::oneTwist);
    // Near the centre, near a corner (0.65 along the diagonal; the corner is 0.71 away) and on
    // tiles of the two faces the camera sees at a slant.
    const struct {
        TileRef tile;
        float offset;
    } presses[] = {{{CubeFace::Front, 0, 1}, 0.45f},
                   {{CubeFace::Front, 0, 1}, 0.65f},
                   {{CubeFace::Up, 2, 2}, 0.65f},
                   {{CubeFace::Right, 1, 2}, 0.6f},
                   {{CubeFace::Front, 2, 0}, -0.65f}};
    for (const auto& press : presses) {
        GameObject& tile = *replay.FaceAt(press.tile);
        SCOPED_TRACE(tile.name + " at " + std::to_string(press.offset));
        replay.Press(OffCentre(tile, press.offset));
        EXPECT_EQ(In().tempStartObject.Get(), &tile) << (In().tempStartObject.Get() ? In().tempStartObject->name : "none");
        replay.Release();
        EXPECT_EQ(In().tempStartObject.Get(), nullptr);
    }
}

TEST_F(PlayerInputTest, ATapOnWhatStandsOnATileIsATapOnThatTile)
{
    OpenAndPlay(playfixtures::straightRoad);
    // The star beside the astronaut: a tap on the star itself walks there.
    GameObject& starTile = *replay.FaceAt({CubeFace::Front, 1, 1});
    const GameObject* star = GameObject::Find("StarCollider");
    ASSERT_NE(star, nullptr);
    replay.Press(Vector2(LevelReplay::MainCamera()->WorldToScreenPoint(star->transform().position())));
    EXPECT_EQ(In().tempStartObject.Get(), &starTile);
    replay.Release();
    EXPECT_TRUE(Player::basePlayer->GetComponent<CharacterMovement>()->IsPlayerInMove());
    ASSERT_TRUE(replay.RunUntil([] { return !Player::basePlayer->GetComponent<CharacterMovement>()->IsPlayerInMove(); }, 5.0f));
    // The rocket's nose, high above its tile, selects the ship's tile.
    GameObject& shipTile = *replay.FaceAt({CubeFace::Right, 1, 2});
    const Vector3 nose = shipTile.transform().position() + shipTile.transform().up() * 1.1f;
    replay.Press(Vector2(LevelReplay::MainCamera()->WorldToScreenPoint(nose)));
    EXPECT_EQ(In().tempStartObject.Get(), &shipTile);
    replay.Release();
}

TEST_F(PlayerInputTest, AnEndTileCountsOnlyNearItsCentreAndASkippedTileIsRefused)
{
    OpenAndPlay(playfixtures::oneTwist);
    GameObject& a = *replay.FaceAt({CubeFace::Front, 0, 0});
    GameObject& b = *replay.FaceAt({CubeFace::Front, 0, 1});
    GameObject& c = *replay.FaceAt({CubeFace::Front, 0, 2});
    LogCapture log;
    replay.Press(replay.ScreenPoint(a));
    // Near b but 0.45 from its centre: not taken (the end threshold is 0.4).
    replay.MoveTo(OffCentre(b, 0.45f));
    EXPECT_TRUE(log.Contains("second touch object: "));
    EXPECT_FALSE(In().swiped);
    // Straight on to c, two tiles away: refused, the press stays ready.
    replay.MoveTo(replay.ScreenPoint(c));
    replay.Frame();
    EXPECT_FALSE(In().swiped);
    EXPECT_FALSE(LevelReplay::Cube()->IsCubeRotating());
    EXPECT_EQ(LevelReplay::Cube()->GetBackwardsCount(), 0);
    // Back to the neighbour: the twist.
    replay.MoveTo(replay.ScreenPoint(b));
    EXPECT_TRUE(In().swiped);
    replay.Release();
    ASSERT_TRUE(replay.RunUntil([] { return !LevelReplay::Cube()->IsCubeRotating(); }, 1.0f));
    EXPECT_EQ(Twists(), 1);
    // One twist per press: the same press cannot twist again.
}

TEST_F(PlayerInputTest, ATapWalksButNotOnTheAstronautsOwnTileNorWhileTheCubeTurns)
{
    OpenAndPlay(playfixtures::straightRoad);
    CharacterMovement& movement = *Player::basePlayer->GetComponent<CharacterMovement>();
    GameObject& own = *replay.FaceAt({CubeFace::Front, 1, 0});
    replay.Press(replay.ScreenPoint(own));
    replay.Release();
    EXPECT_FALSE(movement.IsPlayerInMove());
    LevelReplay::Cube()->SpinSide(*replay.FaceAt({CubeFace::Up, 0, 0}), *replay.FaceAt({CubeFace::Up, 0, 1}),
                                  CubeMotion::SpinType::Swipe);
    GameObject& next = *replay.FaceAt({CubeFace::Front, 1, 1});
    replay.Press(replay.ScreenPoint(next));
    replay.Release();
    EXPECT_FALSE(movement.IsPlayerInMove());
    ASSERT_TRUE(replay.RunUntil([] { return !LevelReplay::Cube()->IsCubeRotating(); }, 1.0f));
    replay.Press(replay.ScreenPoint(next));
    replay.Release();
    EXPECT_TRUE(movement.IsPlayerInMove());
}

TEST_F(PlayerInputTest, InputIsOffUntilTheCountdownEnds)
{
    Open(playfixtures::oneTwist);
    replay.Frames(10);
    replay.Press(replay.ScreenPoint(*replay.FaceAt({CubeFace::Front, 0, 0})));
    for (int i = 0; i <= 8; ++i)
        replay.MoveTo(replay.ScreenPoint(*replay.FaceAt({CubeFace::Front, 1, 0})));
    replay.Release();
    replay.Frames(30);
    EXPECT_EQ(Twists(), 0);
}

TEST_F(PlayerInputTest, DoubleTapOnEmptySpaceTurnsThePlanetToTheAstronaut)
{
    for (bool blockRot : {false, true}) {
        SCOPED_TRACE(blockRot);
        OpenAndPlay(playfixtures::oneTwist);
        In().blockRot = blockRot;
        const Vector2 empty = replay.EmptyScreenPoint();
        replay.Press(empty);
        replay.Release();
        replay.Frames(5);
        replay.Press(empty);
        EXPECT_EQ(In().cubeMoving, !blockRot);
        replay.Release();
    }
    // Taps further apart than the window are two single taps.
    OpenAndPlay(playfixtures::oneTwist);
    const Vector2 empty = replay.EmptyScreenPoint();
    replay.Press(empty);
    replay.Release();
    replay.Frames(30);
    replay.Press(empty);
    EXPECT_FALSE(In().cubeMoving);
    replay.Release();
}

TEST_F(PlayerInputTest, NineFastDragFramesMakeTheAstronautStumbleOnceAndEightDoNot)
{
    for (int fastFrames : {8, 9}) {
        SCOPED_TRACE(fastFrames);
        OpenAndPlay(playfixtures::oneTwist);
        Vector2 finger(60.0f, 120.0f);
        replay.Press(finger);
        replay.Frames(8);
        LogCapture log;
        for (int i = 0; i < fastFrames; ++i) {
            finger.x += 51.0f;
            replay.MoveTo(finger);
        }
        replay.Release();
        EXPECT_EQ(log.Count("Player fall called"), fastFrames > 8 ? 1 : 0);
    }
}

TEST_F(PlayerInputTest, DraggingOnEmptySpaceTurnsThePlanetUntilAHiddenTileShows)
{
    OpenAndPlay(playfixtures::oneTwist);
    GameObject& hidden = *replay.FaceAt({CubeFace::Back, 1, 1});
    EXPECT_FALSE(replay.Pressable(hidden));
    const Quaternion before = LevelReplay::Cube()->transform().rotation();
    ASSERT_TRUE(replay.TurnTo({CubeFace::Back, 1, 1}).ok());
    EXPECT_TRUE(replay.Pressable(hidden));
    EXPECT_GT(Rotation::Angle(before, LevelReplay::Cube()->transform().rotation()), 60.0f);
    // Places are the cube's own: turning the planet renames nothing.
    EXPECT_EQ(replay.PlaceOf(hidden), (TileRef{CubeFace::Back, 1, 1}));
}

// A desktop's mouse is never a touch: holding its button and moving drags the planet as a
// finger does, and moving it without the button held turns nothing.
TEST_F(PlayerInputTest, TheMouseAloneDragsThePlanetOnlyWhileItsButtonIsHeld)
{
    OpenAndPlay(playfixtures::oneTwist);
    const auto mouseFrame = [](const Vector2& at, bool held) {
        Input::BeginFrame();
        Input::mousePosition = at;
        Input::SetMouseButton(0, held);
        Engine::Tick(1.0f / 60.0f);
    };
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "button held" : "hovering");
        const Quaternion before = LevelReplay::Cube()->transform().rotation();
        Vector2 mouse(60.0f, 120.0f);  // empty space beside the planet
        for (int i = 0; i < 40; ++i) {
            mouseFrame(mouse, held);
            mouse.x += 6.0f;
        }
        mouseFrame(mouse, false);
        ASSERT_EQ(Input::touchCount(), 0);
        const float turned = Rotation::Angle(before, LevelReplay::Cube()->transform().rotation());
        if (held)
            EXPECT_GT(turned, 20.0f);
        else
            EXPECT_LT(turned, 0.01f);
        replay.Frames(30);
    }
}

TEST_F(PlayerInputTest, TwoFingersTurnThePlanetAboutTheViewAxis)
{
    OpenAndPlay(playfixtures::oneTwist);
    Transform& pivot = *LevelReplay::Cube()->transform().parent();
    const Quaternion before = pivot.rotation();
    const Vector2 centre(270.0f, 200.0f);
    auto fingers = [&](float degrees, bool began) {
        const float a = degrees * Mathf::Deg2Rad;
        const Vector2 offset(std::cos(a) * 100.0f, std::sin(a) * 100.0f);
        Input::BeginFrame();
        if (began) {
            Input::TouchDown(0, centre - offset);
            Input::TouchDown(1, centre + offset);
        } else {
            Input::TouchMove(0, centre - offset);
            Input::TouchMove(1, centre + offset);
        }
        Input::mousePosition = centre - offset;
        Input::SetMouseButton(0, true);
        Engine::Tick(1.0f / 60.0f);
    };
    fingers(0.0f, true);
    for (int i = 1; i <= 40; ++i)
        fingers(static_cast<float>(i) * 3.0f, false);
    // 120° of finger turn at the default factor turns the planet about as far as the fingers
    // (less the first frames, spent waiting for the drag to start).
    const Quaternion after = pivot.rotation();
    EXPECT_GT(Rotation::Angle(before, after), 80.0f);
    EXPECT_LT(Rotation::Angle(before, after), 130.0f);
    // About the pivot's own z axis only.
    EXPECT_NEAR(glm::dot(after * Vec3::forward, before * Vec3::forward), 1.0f, 1e-3f);
}

TEST_F(PlayerInputTest, ClickTutorialStepIgnoresOtherTilesAndAdvancesOnItsOwn)
{
    std::string text = playfixtures::straightRoad;
    const std::string tutorial =
        R"("tutorial": [{"inputType": "click", "clickObject": "front,1,1",
                          "objectsToDisplay": [{"kind": "tap", "tile": "front,1,1", "text": "Tap the glowing tile"}]}],)";
    text.insert(text.find("\"challenges\""), tutorial);
    LogCapture log;
    OpenAndPlay(text.c_str());
    EXPECT_FALSE(log.Contains(LogLevel::Info, "callout: Tap the glowing tile")) << "not before its step";
    replay.Frame();  // the input's first frame shows the step's hints
    EXPECT_EQ(log.Count("callout: Tap the glowing tile"), 1) << "the step's words go to the callout bubble";
    ASSERT_EQ(In().playerInputTutorial.size(), 1u);
    GameObject* hint = In().playerInputTutorial.front().objectsToDisplay.front().Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeSelf());
    CharacterMovement& movement = *Player::basePlayer->GetComponent<CharacterMovement>();
    replay.Press(replay.ScreenPoint(*replay.FaceAt({CubeFace::Front, 1, 2})));
    replay.Release();
    EXPECT_FALSE(movement.IsPlayerInMove());
    EXPECT_EQ(In().playerInputTutorial.size(), 1u);
    replay.Press(replay.ScreenPoint(*replay.FaceAt({CubeFace::Front, 1, 1})));
    replay.Release();
    EXPECT_TRUE(movement.IsPlayerInMove());
    EXPECT_TRUE(In().playerInputTutorial.empty());
    EXPECT_FALSE(hint->activeSelf());
}
