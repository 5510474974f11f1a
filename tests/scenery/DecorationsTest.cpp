// The small decorative and helper behaviours: drifting and sliding background objects,
// billboards, safe-area anchors, the loading dots, the frame-rate display, objects that switch
// themselves off, and the first-sibling move.
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderStats.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenery/BackgroundObjectMove.h"
#include "scenery/BackgroundObjectMovement.h"
#include "scenery/DeactivateAfterTime.h"
#include "scenery/FaceCamera.h"
#include "scenery/PlaceInSafeArea.h"
#include "scenery/SetFirstSibling.h"
#include "scenery/TextAnimate.h"
#include "scenery/deactivateObject.h"
#include "scenery/fps.h"
#include "tests/support/EngineTest.h"

#include <cmath>

namespace {
// Each behaviour is put on a small object, stepped with frames of known length, and judged by the
// transform, text or active flag it leaves behind. AddComponent wakes a component at once, so
// tests whose settings matter on waking fill them in inside an AwakeBatch block. The screen size
// is static and is put back on both sides of each test, because some tests change it.
class DecorationsTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetSize(540, 960);
    }
    void TearDown() override
    {
        Screen::SetSize(540, 960);
        EngineTest::TearDown();
    }
    static Camera& MainCamera(const Vector3& eulerDegrees = Vector3(0.0f))
    {
        GameObject& go = GameObject::Create("Main Camera");
        // The tag is what lets Camera::Main find this camera.
        go.tag = "MainCamera";
        go.transform().SetRotation(Rotation::Euler(eulerDegrees));
        return go.AddComponent<Camera>();
    }
    static void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
    {
        EXPECT_LT(glm::length(actual - expected), tolerance)
            << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y << ", "
            << expected.z << ")";
    }
};

// ---- BackgroundObjectMove ----

TEST_F(DecorationsTest, ADriftingObjectCrossesAtItsSpeedAndStartsOverPastTheTurningPoint)
{
    GameObject& go = GameObject::Create("Comet");
    go.transform().localPosition = Vector3(0.0f, 0.0f, 5.0f);
    BackgroundObjectMove* made = nullptr;
    {
        // Waking waits until this block ends, so the first flight already uses the values set
        // here.
        AwakeBatch configuredFirst;
        made = &go.AddComponent<BackgroundObjectMove>();
        made->travelDist = 10;  // no camera: the turning point is the travel distance
        made->direction = -1;
        made->speed = 2.0f;
        // Equal limits leave the random height a single possible value, 1.5.
        made->heightMin = made->heightMax = 1.5f;
    }
    BackgroundObjectMove& move = *made;
    Frame(0.1f);
    EXPECT_EQ(move.startLoc, Vector3(10.0f, 0.0f, 5.0f));
    EXPECT_NEAR(go.transform().localPosition.y, 1.5f, 1e-5f);

    // 50 frames * 0.1 s * 2 units make 10 units, from 10 down to about 0. The tolerance of 0.25
    // allows for one step of 0.2 more or less.
    Frames(50, 0.1f);  // 5 s at 2 units a second: once across, not twice
    EXPECT_NEAR(go.transform().localPosition.x, 0.0f, 0.25f);
    EXPECT_NEAR(go.transform().localPosition.z, 5.0f, 1e-5f);

    float lowest = 10.0f;
    bool startedOver = false;
    for (int i = 0; i < 60 && !startedOver; ++i) {
        Frame(0.1f);
        const float x = go.transform().localPosition.x;
        // A normal step goes 0.2 to the left, so a move of more than 1 to the right of the lowest
        // point can only be the restart.
        startedOver = x > lowest + 1.0f;
        lowest = std::min(lowest, x);
    }
    EXPECT_TRUE(startedOver);
    // The object has to come within a step of -10 before it restarts, the same distance out on the
    // far side.
    EXPECT_LT(lowest, -10.0f + 0.25f);
    EXPECT_NEAR(go.transform().localPosition.x, 10.0f, 1e-4f) << "back at the turning point";
}

TEST_F(DecorationsTest, EachStartGetsANewHeightAndSlopeWithinTheirRanges)
{
    GameObject& go = GameObject::Create("Balloon");
    BackgroundObjectMove* made = nullptr;
    {
        AwakeBatch configuredFirst;
        made = &go.AddComponent<BackgroundObjectMove>();
        made->heightMin = 2.0f;
        made->heightMax = 3.0f;
        made->dirVariation = 0.25f;
    }
    BackgroundObjectMove& move = *made;
    Frame();
    // Switching the object off and on starts a new flight each time, so twenty rounds test twenty
    // draws.
    for (int i = 0; i < 20; ++i) {
        go.SetActive(false);
        go.SetActive(true);
        // The flight's first step runs at once, so the height may be one step off its draw.
        const Vector3 p = go.transform().localPosition;
        EXPECT_GE(p.y, 2.0f - 0.01f);
        EXPECT_LE(p.y, 3.0f + 0.01f);
        // Only the slope is drawn at random. The sideways part stays at -1, so the flight always
        // heads left.
        EXPECT_EQ(move.moveDirection.x, -1.0f);
        EXPECT_LE(std::fabs(move.moveDirection.y), 0.25f);
    }
}

TEST_F(DecorationsTest, WithACameraTheTurningPointIsJustBeyondTheRightEdge)
{
    MainCamera();
    GameObject& go = GameObject::Create("Comet");
    go.transform().localPosition = Vector3(0.0f, 0.0f, 20.0f);
    BackgroundObjectMove& move = go.AddComponent<BackgroundObjectMove>();
    Frame();
    const Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    EXPECT_GT(move.startLoc.x, 0.0f);
    // The right edge is 1 in viewport terms, so 1.1 lies a tenth of the screen's width beyond it,
    // measured at the object's own depth of 20.
    EXPECT_NEAR(cam->WorldToViewportPoint(Vector3(move.startLoc.x, 0.0f, 20.0f)).x, 1.1f, 1e-3f);
}

TEST_F(DecorationsTest, ADriftingObjectFacesItsTarget)
{
    GameObject& target = GameObject::Create("Target");
    target.transform().SetPosition(Vector3(0.0f, 0.0f, 50.0f));
    GameObject& go = GameObject::Create("Comet");
    {
        AwakeBatch configuredFirst;
        go.AddComponent<BackgroundObjectMove>().lookAtTransform = &target.transform();
    }
    Frames(5);
    // The direction is worked out from where the object is now, since it has been drifting while
    // it turned.
    const Vector3 towards = Vec3::Normalized(target.transform().position() - go.transform().position());
    ExpectNear(go.transform().forward(), towards, 1e-3f);
}

// ---- BackgroundObjectMovement ----

TEST_F(DecorationsTest, ASlidingObjectJumpsBackOnceItHasGoneTenUnits)
{
    // Both directions run through the same checks, with positions multiplied by the direction so
    // that forward is positive.
    const struct {
        int dir;
    } cases[] = {{1}, {-1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        GameObject& go = GameObject::Create("Cloud");
        BackgroundObjectMovement& slide = go.AddComponent<BackgroundObjectMovement>();
        slide.dir = c.dir;
        slide.speed = 4.0f;
        slide.startDist = 10.0f;
        float before = 0.0f;
        bool jumped = false;
        for (int i = 0; i < 100 && !jumped; ++i) {
            before = go.transform().localPosition.x;
            Frame(0.1f);
            // Movement against the direction is the jump, as a normal step gives a positive
            // product.
            jumped = (go.transform().localPosition.x - before) * float(c.dir) < 0.0f;
        }
        ASSERT_TRUE(jumped);
        EXPECT_GE(before * float(c.dir), 10.0f);
        // The jump depends on the last position: with direction 1 and a last x of 10.4 the new x
        // is -10 - 10.4 = -20.4.
        EXPECT_NEAR(go.transform().localPosition.x, 10.0f * float(-c.dir) - before, 1e-4f);
        // The object is removed before the next direction, which makes its own.
        Destroy(go);
        Frame();
    }
}

TEST_F(DecorationsTest, ASlidingObjectMovesAlongItsOwnRightAxis)
{
    GameObject& go = GameObject::Create("Cloud");
    // A quarter turn about z points the object's right axis upwards, so a slide along the world's
    // x would fail.
    go.transform().SetRotation(Rotation::Euler(0.0f, 0.0f, 90.0f));
    BackgroundObjectMovement& slide = go.AddComponent<BackgroundObjectMovement>();
    slide.speed = 1.0f;
    Frame(0.1f);
    // The start is taken after one frame, and the ten that follow cover 10 * 0.1 s * 1 = 1 unit.
    const Vector3 start = go.transform().position();
    Frames(10, 0.1f);
    ExpectNear(go.transform().position() - start, go.transform().right() * 1.0f, 1e-3f);
}

// ---- FaceCamera ----

TEST_F(DecorationsTest, ABillboardLooksTheWayTheCameraLooks)
{
    const Vector3 cameraAngles[] = {{0, 0, 0}, {30, 45, 0}, {0, 180, 0}, {-20, 90, 15}, {60, -30, 170}};
    for (const Vector3& angles : cameraAngles) {
        SCOPED_TRACE(testing::Message() << angles.x << " " << angles.y << " " << angles.z);
        // The world is cleared for each set of angles, so that one main camera exists at a time.
        Engine::Reset();
        Camera& cam = MainCamera(angles);
        GameObject& go = GameObject::Create("Sign");
        // The sign starts tilted, so even the camera without rotation requires a change.
        go.transform().SetRotation(Rotation::Euler(10.0f, 20.0f, 30.0f));
        go.AddComponent<FaceCamera>();
        Frame();
        // The sign shares the camera's direction and does not point at its position. The up axis
        // is compared as well, because roll, such as 15 or 170 degrees, does not show in the
        // forward axis.
        ExpectNear(go.transform().forward(), cam.transform().forward());
        ExpectNear(go.transform().up(), cam.transform().up());
    }
}

TEST_F(DecorationsTest, ABillboardFollowsTheCameraEveryFrame)
{
    Camera& cam = MainCamera();
    GameObject& go = GameObject::Create("Sign");
    go.AddComponent<FaceCamera>();
    Frame();
    cam.transform().SetRotation(Rotation::Euler(0.0f, 70.0f, 0.0f));
    Frame();
    ExpectNear(go.transform().forward(), cam.transform().forward());
}

// ---- PlaceInSafeArea ----

TEST_F(DecorationsTest, SafeAreaAnchorsAreTheSafeRectangleOverTheScreen)
{
    // The lower anchor is the rectangle's corner over the screen size and the upper one its far
    // corner: 102 / 1920 = 0.053125 and (102 + 1752) / 1920 = 0.965625.
    const struct {
        Rect safe;
        int width, height;
        Vector2 min, max;
    } cases[] = {
        {{0, 0, 1080, 1920}, 1080, 1920, {0, 0}, {1, 1}},                                       // no notch
        {{0, 102, 1080, 1752}, 1080, 1920, {0, 0.053125f}, {1, 0.965625f}},                     // notch and home bar
        {{132, 63, 2172, 1017}, 2436, 1125, {132.0f / 2436, 0.056f}, {2304.0f / 2436, 0.96f}},  // landscape
    };
    for (const auto& c : cases) {
        const auto [min, max] = PlaceInSafeArea::Anchors(c.safe, c.width, c.height);
        EXPECT_NEAR(min.x, c.min.x, 1e-5f);
        EXPECT_NEAR(min.y, c.min.y, 1e-5f);
        EXPECT_NEAR(max.x, c.max.x, 1e-5f);
        EXPECT_NEAR(max.y, c.max.y, 1e-5f);
    }
}

TEST_F(DecorationsTest, APanelTakesTheSafeAreaOnItsFirstFrame)
{
    Screen::SetSize(1080, 1920);
    // The safe area is set before the panel exists, because the panel reads it on its first frame.
    Screen::safeArea = Rect{0, 102, 1080, 1752};
    GameObject& panel = GameObject::Create("Panel");
    RectTransform& rect = panel.UseTransform<RectTransform>();
    panel.AddComponent<PlaceInSafeArea>();
    Frame();
    EXPECT_NEAR(rect.anchorMin().y, 0.053125f, 1e-5f);
    EXPECT_NEAR(rect.anchorMax().y, 0.965625f, 1e-5f);
    EXPECT_NEAR(rect.anchorMax().x, 1.0f, 1e-5f);
}

// ---- TextAnimate ----

TEST_F(DecorationsTest, LoadingDotsCycleOneTwoThree)
{
    // Three dots go back to one, and so does text that is not a row of dots, such as "Loading".
    const std::pair<const char*, const char*> steps[] = {{"", "."}, {".", ".."}, {"..", "..."}, {"...", "."}, {"Loading", "."}};
    for (const auto& [from, to] : steps)
        EXPECT_EQ(TextAnimate::Next(from), to) << '"' << from << '"';

    GameObject& go = GameObject::Create("Dots");
    Text& text = go.AddComponent<Text>();
    go.AddComponent<TextAnimate>();
    Frame(0.25f);
    EXPECT_EQ(text.text, "") << "the first dot after half a second";
    std::vector<std::string> seen;
    // Two seconds in quarter steps hold four changes, and repeated texts are skipped so that the
    // list shows the changes alone.
    for (int i = 0; i < 8; ++i) {
        Frame(0.25f);
        if (seen.empty() || seen.back() != text.text)
            seen.push_back(text.text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "...", "."}));
}

// ---- fps ----

TEST_F(DecorationsTest, TheFrameRateIsSmoothedATenthPerSample)
{
    GameObject& go = GameObject::Create("Fps");
    fps& counter = go.AddComponent<fps>();
    Text& rate = GameObject::Create("Rate").AddComponent<Text>();
    Text& rate2 = GameObject::Create("Rate2").AddComponent<Text>();
    counter.text = &rate;
    counter.text2 = &rate2;
    // Each sample moves the smoothed time a tenth of the way from its start at 0: 0.1 * 0.02 =
    // 0.002, then 0.002 + 0.1 * 0.018 = 0.0038. The first text is one over the smoothed time, 1 /
    // 0.002 = 500, and the second is one over the frame alone, 1 / 0.02 = 50.
    const struct {
        float frame;
        float smoothed;
        const char* text;
        const char* text2;
    } samples[] = {
        {0.02f, 0.002f, "FPS: 500", "FPS2: 50"},
        {0.02f, 0.0038f, "FPS: 263.1579", "FPS2: 50"},
        {0.05f, 0.00842f, "FPS: 118.7648", "FPS2: 20"},
    };
    for (const auto& s : samples) {
        counter.Sample(s.frame);
        EXPECT_NEAR(counter.deltaTime, s.smoothed, 1e-7f);
        EXPECT_EQ(rate.text, s.text);
        EXPECT_EQ(rate2.text, s.text2);
    }
}

TEST_F(DecorationsTest, TheFrameRateIsWrittenTenTimesASecondAndHidesWithItsSwitch)
{
    GameObject& go = GameObject::Create("Fps");
    fps& counter = go.AddComponent<fps>();
    Text& rate = GameObject::Create("Rate").AddComponent<Text>();
    counter.text = &rate;
    bool on = true;
    // The switch is captured by reference, so changing the local below reaches the counter on its
    // next frame.
    counter.shown = [&on] { return on; };
    // Four frames make 0.08 s, and the two after them bring it to 0.12 s, past the tenth.
    Frames(4, 0.02f);
    EXPECT_EQ(rate.text, "") << "not before a tenth of a second";
    Frames(2, 0.02f);
    EXPECT_EQ(rate.text.rfind("FPS: ", 0), 0u) << rate.text;
    on = false;
    Frame(0.02f);
    // The text's object is hidden, not the counter's own, so the counter keeps running and can
    // show it again.
    EXPECT_FALSE(rate.gameObject().activeSelf());
    on = true;
    Frame(0.02f);
    EXPECT_TRUE(rate.gameObject().activeSelf());
}

TEST_F(DecorationsTest, TheFrameCostShowsTheLastFramesTimeAndDrawCalls)
{
    EXPECT_EQ(fps::FrameCost(0.00241f, 31), "CPU: 2.41 ms, 31 draw calls");
    GameObject& go = GameObject::Create("Fps");
    fps& counter = go.AddComponent<fps>();
    Text& cost = GameObject::Create("Cost").AddComponent<Text>();
    counter.frameCost = &cost;
    // The count is put in by hand, as the test draws nothing, and is cleared after the frames
    // because the statistics are static.
    RenderStats::last.drawCalls = 7;
    Frames(6, 0.02f);
    RenderStats::last = {};
    EXPECT_EQ(cost.text.rfind("CPU: ", 0), 0u) << cost.text;
    EXPECT_NE(cost.text.find(" ms, 7 draw calls"), std::string::npos) << cost.text;
}

// ---- DeactivateAfterTime, SetFirstSibling, deactivateObject ----

TEST_F(DecorationsTest, AnObjectSwitchesItselfOffItsTimeAfterEachActivation)
{
    GameObject& go = GameObject::Create("Hint");
    {
        AwakeBatch configuredFirst;
        go.AddComponent<DeactivateAfterTime>().time = 1.5f;
    }
    // 1.4 s have passed here and 1.6 s after the next two frames, one step either side of 1.5 s.
    Frames(14, 0.1f);
    EXPECT_TRUE(go.activeSelf());
    Frames(2, 0.1f);
    EXPECT_FALSE(go.activeSelf());

    // Switched off early and on again: the earlier countdown is gone, a full one starts.
    go.SetActive(true);
    Frames(10, 0.1f);
    go.SetActive(false);
    // The old countdown had 0.5 s to go. Had it survived, the object would be off before the ten
    // frames below end.
    go.SetActive(true);
    Frames(10, 0.1f);
    EXPECT_TRUE(go.activeSelf()) << "1 s into the new 1.5 s";
    Frames(6, 0.1f);
    EXPECT_FALSE(go.activeSelf());
}

TEST_F(DecorationsTest, AnObjectMovesToTheFirstPlaceAmongItsSiblings)
{
    GameObject& parent = GameObject::Create("Panel");
    GameObject::Create("A", &parent.transform());
    GameObject::Create("B", &parent.transform());
    // The backdrop is created last, at index 2, so it has to pass both siblings.
    GameObject& backdrop = GameObject::Create("Backdrop", &parent.transform());
    backdrop.AddComponent<SetFirstSibling>();
    Frame();
    EXPECT_EQ(backdrop.transform().GetSiblingIndex(), 0);
    // The others keep their order and move up by one, with A now at index 1.
    EXPECT_EQ(parent.transform().GetChild(1)->gameObject().name, "A");
}

TEST_F(DecorationsTest, TheAnimationEventSwitchesTheObjectOff)
{
    GameObject& go = GameObject::Create("Flash");
    go.AddComponent<deactivateObject>();
    Frame();
    // The message is matched by name, so this string has to keep the component's own spelling.
    go.SendMessage("dactivate");
    EXPECT_FALSE(go.activeSelf());
}
}  // namespace
