// Camera math without GL: the +z forward / +x right convention, round trips between world,
// viewport and screen points, rays, agreement with the GL matrices, and the main camera look-up.
#include "platform/render/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {
// Cameras are placed at known poses and their conversions between world, viewport and screen
// points are checked against hand-worked positions, against each other and against the GL matrix.
// In viewport and screen points, z is the distance in front of the camera, which is what makes the
// way back to the world possible. The later tests cover which camera Main picks and what
// allCameras lists as cameras are disabled, destroyed or left behind by a scene change.
class CameraTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The expected numbers rest on this size: the aspect is 0.5625 and the centre pixel is
        // (270, 480).
        Screen::SetSize(540, 960);
    }
    // The default tag makes the camera a candidate for Camera::Main; pass another to keep it out.
    // The game object owns the returned camera, so the reference ends with it.
    Camera& MakeCamera(const Vector3& position, const Quaternion& rotation, const std::string& tag = "MainCamera")
    {
        GameObject& go = GameObject::Create("Camera");
        go.tag = tag;
        go.transform().SetPositionAndRotation(position, rotation);
        return go.AddComponent<Camera>();
    }
};

// The tolerance is absolute and applies per axis, so comparisons in pixels pass a larger one than
// those in viewport units.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, LooksAlongPlusZWithPlusXToTheRightAndPlusYUp)
{
    struct Case {
        const char* what;
        Vector3 euler;
        Vector3 ahead, right, up;  // world directions expected on screen
    };
    // Positive pitch looks down: at 90 degrees the view runs along -y and the top of the screen
    // points to +z.
    const Case cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"turned 90 about y", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"turned 180 about y", {0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {"pitched 90 down", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& cam = MakeCamera(Vector3(0.0f), Rotation::Euler(c.euler));
        const Vector3 centre = cam.WorldToViewportPoint(c.ahead * 10.0f);
        ExpectNear(centre, Vector3(0.5f, 0.5f, 10.0f));
        const Vector3 right = cam.WorldToViewportPoint(c.ahead * 10.0f + c.right);
        // A one-unit step at depth 10 only has to move clearly the right way, so the check doesn't
        // depend on the default field of view.
        EXPECT_GT(right.x, 0.55f);
        EXPECT_NEAR(right.y, 0.5f, 1e-4f);
        const Vector3 up = cam.WorldToViewportPoint(c.ahead * 10.0f + c.up);
        EXPECT_GT(up.y, 0.55f);
        EXPECT_NEAR(up.x, 0.5f, 1e-4f);
        Destroy(cam.gameObject());
        // The destroyed camera stays until this frame's flush; after it, cam must not be used.
        Frame();
    }
}

TEST_F(CameraTest, VerticalFieldOfViewSpansTheScreenHeight)
{
    Camera& cam = MakeCamera(Vector3(0.0f), Rotation::identity);
    cam.fieldOfView = 90.0f;  // at distance d the view is 2d tall
    ExpectNear(cam.WorldToViewportPoint(Vector3(0, 5, 5)), Vector3(0.5f, 1.0f, 5.0f));
    // At depth 5 the view is 10 tall and 10 × 0.5625 = 5.625 wide, so the point 2.8125 left and 5
    // down is pixel (0, 0).
    const float halfWidth = 5.0f * 540.0f / 960.0f;
    ExpectNear(cam.WorldToScreenPoint(Vector3(-halfWidth, -5, 5)), Vector3(0.0f, 0.0f, 5.0f), 1e-2f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripForPerspectiveAndOrthographic)
{
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        // Turning about all three axes from an off-centre position exposes swapped axes or signs
        // that a straight view would hide.
        Camera& cam = MakeCamera(Vector3(3, 4, -8), Rotation::Euler(20, -35, 10));
        cam.orthographic = ortho;
        cam.fieldOfView = 47.0f;
        for (const Vector3& s :
             {Vector3(0, 0, 1), Vector3(540, 960, 30), Vector3(123.5f, 700.25f, 7.5f), Vector3(270, 480, 0.3f)}) {
            const Vector3 world = cam.ScreenToWorldPoint(s);
            ExpectNear(cam.WorldToScreenPoint(world), s, 2e-2f);
            const Vector3 v = cam.ScreenToViewportPoint(s);
            // The route through viewport coordinates must reach the same world point as the direct
            // one.
            ExpectNear(cam.ViewportToWorldPoint(v), world);
        }
        Destroy(cam.gameObject());
        Frame();
    }
}

TEST_F(CameraTest, ScreenPointRayStartsOnTheNearPlaneAndHitsTheScreenPointAtAnyDepth)
{
    Camera& cam = MakeCamera(Vector3(1, 2, -6), Rotation::Euler(15, 25, 0));
    const Vector2 s(400.0f, 300.0f);
    const Ray ray = cam.ScreenPointToRay(s);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The near plane's distance is measured along forward, so an off-centre ray starts farther
    // from the camera than nearClipPlane.
    EXPECT_NEAR(glm::dot(ray.origin - cam.transform().position(), cam.transform().forward()), cam.nearClipPlane, 1e-4f);
    for (float depth : {2.0f, 10.0f, 50.0f}) {
        const Vector3 target = cam.ScreenToWorldPoint(Vector3(s, depth));
        const Vector3 along = target - ray.origin;
        // With a unit direction, the cross product's length is the target's distance from the
        // ray's line. The allowance grows with depth, reaching 0.05 at 50.
        EXPECT_NEAR(glm::length(glm::cross(along, ray.direction)), 0.0f, 1e-3f * depth);
        // The cross product also vanishes for points behind the origin, so the sign of the dot
        // product is needed too.
        EXPECT_GT(glm::dot(along, ray.direction), 0.0f);
    }
    const Ray centre = cam.ScreenPointToRay(Vector2(270.0f, 480.0f));
    ExpectNear(centre.direction, cam.transform().forward(), 1e-4f);
}

TEST_F(CameraTest, GlMatricesProjectWhereTheMathSays)
{
    Camera& cam = MakeCamera(Vector3(-2, 5, -7), Rotation::LookRotation(Vector3(0.3f, -0.5f, 1.0f)));
    const Matrix4 vp = cam.viewProjectionMatrix();
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(1, -1, 2), Vector3(-1.5f, 0.5f, 0.5f)}) {
        const Vector4 clip = vp * Vector4(p, 1.0f);
        // Dividing by w gives GL's -1 to 1 range, which the checks below map to the viewport's 0
        // to 1.
        const Vector3 ndc = Vector3(clip) / clip.w;
        const Vector3 v = cam.WorldToViewportPoint(p);
        EXPECT_NEAR((ndc.x + 1.0f) * 0.5f, v.x, 1e-4f);
        EXPECT_NEAR((ndc.y + 1.0f) * 0.5f, v.y, 1e-4f);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
        // GL's w is the distance in front of the camera.
        EXPECT_NEAR(clip.w, v.z, 1e-3f);
    }
}

TEST_F(CameraTest, AspectFollowsTheScreen)
{
    Camera& cam = MakeCamera(Vector3(0.0f), Rotation::identity);
    EXPECT_FLOAT_EQ(cam.aspect(), 540.0f / 960.0f);
    Screen::SetSize(1280, 720);
    // The same camera reports the new ratio, so the aspect must not be fixed at creation.
    EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);
    EXPECT_EQ(cam.pixelWidth(), 1280);
    cam.aspectOverride = 1.0f;
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
}

TEST_F(CameraTest, MainIsTheEnabledActiveCameraTaggedMainCamera)
{
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& other = MakeCamera(Vector3(0.0f), Rotation::identity, "Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& main = MakeCamera(Vector3(0.0f), Rotation::identity);
    Frame();
    EXPECT_EQ(Camera::Main(), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // Enabled again first, so the inactive object alone explains the null that follows.
    main.SetEnabled(true);
    main.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    other.depth = -1.0f;
    // The untagged camera is listed and the inactive one is not: the tag matters to Main but not
    // to this list.
    ASSERT_EQ(Camera::allCameras().size(), 1u);
}

// The look-up keeps a list of live cameras instead of walking the scenes; it must still answer
// what the walk would: scene order among several, nothing destroyed or in a scene left behind.
TEST_F(CameraTest, MainFollowsSceneOrderDestructionAndSceneChanges)
{
    GameObject& holder = GameObject::Create("Holder");
    Camera& late = MakeCamera(Vector3(0.0f), Rotation::identity);
    Camera& early = MakeCamera(Vector3(0.0f), Rotation::identity);
    // Early was created last, so only its place in the hierarchy can put it before late.
    early.transform().SetParent(&holder.transform());  // Holder comes first in the scene
    EXPECT_EQ(Camera::Main(), &early);
    late.depth = -2.0f;
    ASSERT_EQ(Camera::allCameras().size(), 2u);
    // The list puts the lower depth first, even though early precedes late in the scene.
    EXPECT_EQ(Camera::allCameras().front(), &late);

    Destroy(early.gameObject());
    Frame();
    EXPECT_EQ(Camera::Main(), &late);

    SceneManager::RegisterScene("Empty", [](Scene&) {});
    SceneManager::LoadScene("Empty");
    // The scene change is checked only after a frame has run; the Empty scene's builder adds no
    // camera, so late must be gone.
    Frame();
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}
}  // namespace
