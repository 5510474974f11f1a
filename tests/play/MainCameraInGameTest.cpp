// The level camera's fit to the window: phones in portrait keep the authored position; wider
// windows bring the camera nearer so the planet fills the shorter side as it fills a phone's width,
// including when the window changes shape during play.
#include "tests/play/PlayFixtures.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "play/MainCameraInGame.h"

#include <algorithm>

using playfixtures::LevelTest;

namespace {
TEST(MainCameraFit, KeepsPhonesInPortraitAndFitsWiderScreens)
{
    const std::pair<float, float> cases[] = {
        {9.0f / 16.0f, 1.0f},           // the phone the positions are made for
        {9.0f / 19.5f, 1.0f},           // a taller phone: unchanged
        {3.0f / 4.0f, 0.75f},           // a tablet in portrait fits its width
        {1.0f, 9.0f / 16.0f},           // square: width and height alike
        {16.0f / 9.0f, 9.0f / 16.0f},   // landscape fits the height
        {21.0f / 9.0f, 9.0f / 16.0f},
        {0.0f, 1.0f},                   // no window size yet
    };
    for (const auto& [aspect, scale] : cases)
        EXPECT_NEAR(MainCameraInGame::FitScale(aspect), scale, 1e-5f) << aspect;
}

// The planet's corners on screen, as a share of the window's shorter side: width and height of
// the box they span.
struct Framing {
    float distance = 0.0f;
    Vector2 share{0.0f};
    bool allOnScreen = true;
};

Framing Frame()
{
    Framing f;
    const Camera* cam = Camera::main();
    f.distance = glm::length(cam->transform().position());
    Vector2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? 1.5f : -1.5f, (i & 2) ? 1.5f : -1.5f, (i & 4) ? 1.5f : -1.5f);
        const Vector3 s = cam->WorldToScreenPoint(corner);
        lo = glm::min(lo, Vector2(s));
        hi = glm::max(hi, Vector2(s));
        f.allOnScreen = f.allOnScreen && s.x > 0 && s.y > 0 && s.x < Screen::width && s.y < Screen::height;
    }
    f.share = (hi - lo) / static_cast<float>(std::min(Screen::width, Screen::height));
    return f;
}

class MainCameraFitInLevel : public LevelTest {
protected:
    void TearDown() override
    {
        Screen::SetSize(540, 960);
        LevelTest::TearDown();
    }
    Framing OpenAt(int width, int height)
    {
        Screen::SetSize(width, height);
        Open(playfixtures::oneTwist);
        return Frame();
    }
};

TEST_F(MainCameraFitInLevel, LandscapeShowsThePlanetAsLargeAcrossItsHeightAsPortraitAcrossItsWidth)
{
    const Framing portrait = OpenAt(540, 960);
    const Framing landscape = OpenAt(1280, 720);
    EXPECT_NEAR(landscape.distance, portrait.distance * 9.0f / 16.0f, 1e-3f);
    EXPECT_TRUE(portrait.allOnScreen);
    EXPECT_TRUE(landscape.allOnScreen);
    // Nearer means a little more perspective; the size across the short side stays within 10 %.
    EXPECT_NEAR(landscape.share.x / portrait.share.x, 1.0f, 0.1f);
    EXPECT_NEAR(landscape.share.y / portrait.share.y, 1.0f, 0.1f);
    EXPECT_GT(portrait.share.x, 0.5f);  // the planet fills most of a phone's width
}

TEST_F(MainCameraFitInLevel, FollowsTheWindowWhenItTurnsToLandscape)
{
    const Framing portrait = OpenAt(540, 960);
    const Vector3 direction = Vec3::Normalized(Camera::main()->transform().position());
    Screen::SetSize(1280, 720);
    replay.Frame();
    const Framing turned = Frame();
    EXPECT_NEAR(turned.distance, portrait.distance * 9.0f / 16.0f, 1e-3f);
    // Only nearer, along the same line: the view onto the planet does not swing.
    EXPECT_NEAR(glm::dot(direction, Vec3::Normalized(Camera::main()->transform().position())), 1.0f, 1e-5f);
    Screen::SetSize(540, 960);
    replay.Frame();
    EXPECT_NEAR(Frame().distance, portrait.distance, 1e-3f);
}
} // namespace
