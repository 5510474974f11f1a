// The input's glasses and AR branches through their service interfaces (with fakes for the wand
// and the AR session), and what a replay reports when a stored solution does not work.
#include "tests/play/PlayFixtures.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"
#include "play/CubeMotion.h"
#include "play/GlassesMode.h"
#include "play/PlayerInput.h"
#include "play/ReplayCommand.h"
#include "tests/support/TempDir.h"

#include <fstream>

using playfixtures::LevelTest;
// The level fixture under the name of what these tests cover.
using LevelReplayTest = LevelTest;

namespace {
struct FakeWand : GlassesService {
    bool on = true;
    float trigger = 0.0f;
    bool IsOn() const override { return on; }
    float TriggerValue() const override { return trigger; }
    Vector2 StickTilt() const override { return Vector2(0.0f); }
    bool ButtonOneDown() const override { return false; }
    bool ButtonTwoDown() const override { return false; }
    Ray PointerRay() const override { return Ray(Vector3(0, 0, -10), Vec3::forward); }
    GameObject* GlassesCamera() const override { return nullptr; }
};

struct FakeAr : ArService {
    bool supported = true;
    std::vector<ArPose> hits;
    void ArSupported(std::function<void()> yes, std::function<void()> no) override { supported ? yes() : no(); }
    void ActivateAr() override { active = true; }
    void DeactivateAr() override { active = false; }
    // The AR rig's own camera (the level camera is hidden while AR runs).
    Camera* getArCamera() override
    {
        if (camera.Get() == nullptr)
            camera = &GameObject::Create("AR Camera").AddComponent<Camera>();
        return camera.Get();
    }
    Ref<Camera> camera;
    std::vector<ArPose> Raycast(const Vector2&) override { return hits; }
    bool active = false;
};

class ServiceTest : public LevelTest {
protected:
    void TearDown() override
    {
        GlassesMode::service.reset();
        ArMode::service.reset();
        LevelTest::TearDown();
    }
};
}  // namespace

TEST_F(ServiceTest, WandTriggerAtFourTenthsCountsAsReleased)
{
    OpenAndPlay(playfixtures::oneTwist);
    auto wand = std::make_shared<FakeWand>();
    GlassesMode::service = wand;
    PlayerInput& input = *PlayerInput::instance;
    wand->trigger = 0.4f;
    EXPECT_FALSE(input.T5TriggerDown());
    EXPECT_FALSE(input.T5Trigger());
    wand->trigger = 0.41f;
    EXPECT_TRUE(input.T5TriggerDown());
    EXPECT_FALSE(input.T5TriggerDown());  // latched
    EXPECT_TRUE(input.T5Trigger());
    EXPECT_FALSE(input.T5TriggerUp());
    wand->trigger = 0.4f;
    EXPECT_TRUE(input.T5TriggerUp());
    EXPECT_FALSE(input.T5TriggerUp());
}

TEST_F(ServiceTest, GlassesModePausesWithoutFreezingTimeAndHidesTheCube)
{
    OpenAndPlay(playfixtures::oneTwist);
    GlassesMode::service = std::make_shared<FakeWand>();
    GameObject& cube = LevelReplay::Cube()->gameObject();
    Controller().ShowPause();
    EXPECT_FALSE(cube.activeSelf());
    EXPECT_TRUE(Controller().stop);
    EXPECT_EQ(Time::timeScale, 1.0f);
    Controller().ResumeGame();
    EXPECT_TRUE(cube.activeSelf());
    EXPECT_FALSE(Controller().stop);
}

TEST_F(ServiceTest, ArTogglesThroughTheHolderAndPlacesThePlanetOnATappedSurface)
{
    OpenAndPlay(playfixtures::oneTwist);
    replay.Frame();
    PlayerInput& input = *PlayerInput::instance;
    // No AR holder: nothing happens, the button reads "off".
    EXPECT_TRUE(input.ToggleAr(nullptr, nullptr));
    EXPECT_FALSE(input.ArActive());

    auto ar = std::make_shared<FakeAr>();
    ArMode::service = ar;
    bool activated = false;
    EXPECT_TRUE(input.ToggleAr([&] { activated = true; }, nullptr));
    EXPECT_TRUE(activated);
    EXPECT_TRUE(ar->active);
    EXPECT_TRUE(input.ArPlacing);
    EXPECT_FALSE(input.baseCube->activeSelf());
    // A surface is found and tapped: the planet stands on it, upright.
    ar->hits = {{Vector3(0.5f, -1.0f, 2.0f), Rotation::identity}};
    replay.Press(Vector2(270, 480));
    EXPECT_FALSE(input.ArPlacing);
    EXPECT_TRUE(input.baseCube->activeSelf());
    // Its centre is raised by half the planet and a half tile, so it sits on the surface.
    EXPECT_EQ(input.baseCube->transform().position(), Vector3(0.5f, 0.5f, 2.0f));
    replay.Release();
    EXPECT_FALSE(input.ToggleAr(nullptr, nullptr));
    EXPECT_FALSE(ar->active);
    EXPECT_EQ(input.baseCube->transform().position(), Vec3::zero);

    // A phone without AR support only calls back.
    ar->supported = false;
    bool refused = false;
    input.ToggleAr(nullptr, [&] { refused = true; });
    EXPECT_TRUE(refused);
    EXPECT_FALSE(input.ArActive());
}

TEST_F(LevelReplayTest, ReplayNamesTheActionThatFailedAndWhy)
{
    std::string text = playfixtures::oneTwist;
    const std::string twist = R"("twist front,0,1->front,1,1", )";
    text.erase(text.find(twist), twist.size());
    Open(text.c_str());
    const ReplayOutcome outcome = replay.PlaySolution();
    EXPECT_FALSE(outcome.won);
    EXPECT_EQ(outcome.failedAction, 0);
    EXPECT_NE(outcome.failure.find("action 1 \"walk front,1,2\""), std::string::npos) << outcome.failure;
    EXPECT_NE(outcome.failure.find("did not send the astronaut walking"), std::string::npos) << outcome.failure;
}

TEST_F(LevelReplayTest, ReplayCommandReportsEachFileAndFailsOnAnyLoss)
{
#ifdef __EMSCRIPTEN__
    // The command-line tool exists only on the desktop; under node the captured stdout of the
    // usage path ends the process.
    GTEST_SKIP() << "the replay command is a desktop tool";
#endif
    support::TempDir dir;
    const std::string good = dir.path() + "/102.json";
    const std::string bad = dir.path() + "/broken.json";
    std::ofstream(good) << playfixtures::oneTwist;
    std::ofstream(bad) << "{\"format\": 1";
    const std::string dataBefore = DataFolder::Path();
    testing::internal::CaptureStdout();
    const int goodCode = RunReplayCommand({"--data-dir", dir.path() + "/data", good});
    const int badCode = RunReplayCommand({"--data-dir", dir.path() + "/data", good, bad});
    const std::string out = testing::internal::GetCapturedStdout();
    DataFolder::SetPath(dataBefore);
    EXPECT_EQ(goodCode, 0);
    EXPECT_EQ(badCode, 1);
    EXPECT_NE(out.find("102.json: win in 1 twists"), std::string::npos) << out;
    EXPECT_NE(out.find("broken.json: cannot replay"), std::string::npos) << out;
    EXPECT_EQ(RunReplayCommand({}), 2);
}
