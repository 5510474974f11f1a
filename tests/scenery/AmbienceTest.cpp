// Camera ambience: with the desktop's zero gyroscope nothing drifts; a turning phone moves the
// parallax layer and sways the camera toward their targets; the menu background eases toward
// its height under the camera by a fixed share per frame.
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "scenery/CameraGyroRotation.h"
#include "scenery/ParallaxBackground.h"
#include "scenery/backgroundMovement.h"
#include "tests/support/EngineTest.h"

namespace {
// Each test builds its objects, adds the behaviour and runs frames, with gyroscope readings set by
// hand through Input. Input is static, so it is reset before and after each test to keep one
// test's turning rate out of the next. The layer and the camera are checked for where they settle,
// the menu background for its exact step per frame.
class AmbienceTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Input::Reset();
    }
    void TearDown() override
    {
        Input::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(AmbienceTest, AStillGyroscopeLeavesLayerAndCameraWhereTheyWere)
{
    GameObject& layer = GameObject::Create("Layer");
    // The layer starts away from the origin, so a behaviour that pulled it to zero would be
    // noticed.
    layer.transform().localPosition = Vector3(1.0f, 2.0f, 3.0f);
    layer.AddComponent<ParallaxBackground>();
    GameObject& camera = GameObject::Create("Camera");
    camera.transform().SetRotation(Rotation::Euler(10.0f, 20.0f, 0.0f));
    const Quaternion start = camera.transform().rotation();
    camera.AddComponent<CameraGyroRotation>();
    Frames(60);
    // The behaviours switch the gyroscope on themselves, since the test never does.
    EXPECT_TRUE(Input::gyroEnabled);
    EXPECT_NEAR(glm::length(layer.transform().position() - Vector3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    EXPECT_LT(Rotation::Angle(camera.transform().rotation(), start), 1e-3f);
}

TEST_F(AmbienceTest, ATurningPhoneMovesTheLayerAndSwaysTheCameraTowardTheirTargets)
{
    GameObject& layer = GameObject::Create("Layer");
    ParallaxBackground& parallax = layer.AddComponent<ParallaxBackground>();
    parallax.intense = 0.5f;
    parallax.moveSpeed = 5.0f;
    GameObject& camera = GameObject::Create("Camera");
    CameraGyroRotation& sway = camera.AddComponent<CameraGyroRotation>();
    sway.intense = 2.0f;
    sway.moveSpeed = 5.0f;
    // One frame passes at a zero rate, so both behaviours have started before the phone turns.
    Frame();
    Input::gyroRotationRate = Vector3(2.0f, 4.0f, 0.0f);
    Frames(300);
    // The axes cross over: the rate about y moves the layer along x, 4 * 0.5 = 2, and the rate
    // about x moves it along z, 2 * 0.5 = 1.
    EXPECT_NEAR(layer.transform().position().x, 4.0f * 0.5f, 1e-3f);
    EXPECT_NEAR(layer.transform().position().z, 2.0f * 0.5f, 1e-3f);
    // The camera turns against the rate: -2 * 2 = -4 degrees and -4 * 2 = -8 degrees.
    EXPECT_LT(Rotation::Angle(camera.transform().rotation(), Rotation::Euler(-4.0f, -8.0f, 0.0f)), 0.05f);
}

TEST_F(AmbienceTest, TheMenuBackgroundEasesTowardItsHeightUnderTheCamera)
{
    GameObject& camera = GameObject::Create("MenuCamera");
    camera.transform().SetPosition(Vector3(0.0f, -84.63f, 0.0f));
    GameObject& bg = GameObject::Create("Background");
    backgroundMovement& move = bg.AddComponent<backgroundMovement>();
    move.menuCamera = camera.transform();
    Frame();
    EXPECT_NEAR(bg.transform().position().y, 25.0f - 84.63f, 1e-3f) << "placed at once on the first frame";
    camera.transform().SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    const float before = bg.transform().position().y;
    Frame();
    // From -59.63 the first step leads to about -56.65.
    EXPECT_NEAR(bg.transform().position().y, before * 0.95f, 1e-3f) << "5 % of the way each frame";
    // Half a second moves it by the same share as a normal frame, to about -53.82.
    Frame(0.5f);
    EXPECT_NEAR(bg.transform().position().y, before * 0.95f * 0.95f, 1e-3f) << "whatever the frame's length";
}
}  // namespace
