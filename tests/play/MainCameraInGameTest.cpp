// The level camera's fit to the window: the phone the positions are made for keeps them; narrower
// windows move the camera back so the planet fits their width, wider ones bring it nearer so the
// planet fills the shorter side, landscape leaving room for the top bar, including when the
// window changes shape during play.
#include "tests/play/PlayFixtures.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "play/MainCameraInGame.h"

#include <algorithm>

using playfixtures::LevelTest;

namespace {
TEST(MainCameraFit, KeepsThePhoneFitsOtherScreensWidthOrHeightAndLeavesLandscapeRoomForTheBar)
{
    const float landscape = 9.0f / 16.0f * (1.0f + MainCameraInGame::landscapeHeadroom);
    const std::pair<float, float> cases[] = {
        {9.0f / 16.0f, 1.0f},                         // the phone the positions are made for
        {9.0f / 19.5f, 19.5f / 16.0f},                // a taller phone: farther back, to fit its width
        {1.0f / 3.0f, 27.0f / 16.0f},                 // a 300 x 900 window
        {3.0f / 4.0f, 0.75f},                         // a tablet in portrait fits its width
        {1.0f, 9.0f / 16.0f},                         // square: width and height alike
        {16.0f / 9.0f, landscape},                    // landscape fits the height, clear of the bar
        {21.0f / 9.0f, landscape},     {0.0f, 1.0f},  // no window size yet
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
    const Camera* cam = Camera::Main();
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

constexpr float landscapeScale = 9.0f / 16.0f * (1.0f + MainCameraInGame::landscapeHeadroom);

// The top of a ship standing on the middle of the up face, as a share of the screen's height.
float ShipTopHeight()
{
    const Vector3 s = Camera::Main()->WorldToScreenPoint(Vector3(0.0f, 1.5f + 1.3f, 0.0f));
    return s.y / static_cast<float>(Screen::height);
}

TEST_F(MainCameraFitInLevel, LandscapeShowsThePlanetAcrossItsHeightWithTheShipClearOfTheTopBar)
{
    const Framing portrait = OpenAt(540, 960);
    const Framing landscape = OpenAt(1280, 720);
    EXPECT_NEAR(landscape.distance, portrait.distance * landscapeScale, 1e-3f);
    EXPECT_TRUE(portrait.allOnScreen);
    EXPECT_TRUE(landscape.allOnScreen);
    // Across the short side a little smaller than a phone shows it across its width.
    EXPECT_NEAR(landscape.share.y / portrait.share.y, 1.0f / (1.0f + MainCameraInGame::landscapeHeadroom), 0.1f);
    EXPECT_GT(portrait.share.x, 0.5f);  // the planet fills most of a phone's width
    // The top bar takes about the top eighth of a landscape window.
    EXPECT_LT(ShipTopHeight(), 0.86f);
}

TEST_F(MainCameraFitInLevel, ANarrowWindowShowsThePlanetWhole)
{
    for (const auto& [width, height] : {std::pair{300, 900}, std::pair{540, 1170}, std::pair{540, 960}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Framing narrow = OpenAt(width, height);
        EXPECT_TRUE(narrow.allOnScreen);
        EXPECT_LT(narrow.share.x, 0.95f);
    }
}

TEST_F(MainCameraFitInLevel, FollowsTheWindowWhenItTurnsToLandscape)
{
    const Framing portrait = OpenAt(540, 960);
    const Vector3 direction = Vec3::Normalized(Camera::Main()->transform().position());
    Screen::SetSize(1280, 720);
    replay.Frame();
    const Framing turned = Frame();
    EXPECT_NEAR(turned.distance, portrait.distance * landscapeScale, 1e-3f);
    // Only nearer, along the same line: the view onto the planet does not swing.
    EXPECT_NEAR(glm::dot(direction, Vec3::Normalized(Camera::Main()->transform().position())), 1.0f, 1e-5f);
    Screen::SetSize(540, 960);
    replay.Frame();
    EXPECT_NEAR(Frame().distance, portrait.distance, 1e-3f);
}
}  // namespace
