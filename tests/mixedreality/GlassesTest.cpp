// Glasses mode with the desktop's simulated glasses: plugging them in and out during a level
// (camera, canvas and menu input switched, each event once), the wand driving a menu button
// through the pointer, and the pointer's beam.
#include "tests/play/PlayFixtures.h"

#include "mixedreality/T5CanvasSwitcher.h"
#include "mixedreality/T5Input.h"
#include "mixedreality/T5InputModuleSwitcher.h"
#include "mixedreality/T5Pointer.h"
#include "mixedreality/T5Toggle.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "platform/services/simulated/SimulatedGlasses.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "play/GlassesMode.h"
#include "ui/Widgets.h"

#include <fstream>
#include <sstream>

using playfixtures::LevelTest;

namespace {
// The simulated pair, with its trigger set by the test (the replay drives the mouse itself).
struct TestGlasses : SimulatedGlasses {
    float trigger = 0.0f;
    float GetTrigger() const override { return trigger; }
};

class GlassesTest : public LevelTest {
protected:
    void TearDown() override
    {
        GlassesMode::service.reset();
        GlassesSdk::current.reset();
        LevelTest::TearDown();
    }
    TestGlasses& Start()
    {
        OpenAndPlay(playfixtures::oneTwist);
        auto sdk = std::make_shared<TestGlasses>();
        GlassesSdk::current = sdk;
        Widgets::MakeCanvas(SceneManager::GetActiveScene(), "LevelCanvas", 10);
        T5Toggle::Create();
        toggled = T5Toggle::OnToggle.Subscribe([this] { ++toggles; });
        replay.Frames(2);
        return *sdk;
    }
    static int AnalyticsCount(const std::string& event)
    {
        std::ifstream in(Analytics::FilePath());
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        int n = 0;
        for (size_t at = text.find("\"" + event + "\""); at != std::string::npos; at = text.find("\"" + event + "\"", at + 1))
            ++n;
        return n;
    }
    Subscription toggled;
    int toggles = 0;
};
}  // namespace

TEST_F(GlassesTest, PluggingInAndOutSwitchesTheLevelOnceEachWay)
{
    TestGlasses& sdk = Start();
    T5Toggle& toggle = *T5Toggle::Instance;
    GameObject* levelCamera = T5Toggle::FindMainCamera();
    ASSERT_NE(levelCamera, nullptr);
    T5CanvasSwitcher* canvas = T5CanvasSwitcher::Instance();
    ASSERT_NE(canvas, nullptr);
    const RenderMode before = canvas->canvas->renderMode;
    const int onBefore = AnalyticsCount("T5TurnOn");

    sdk.SetConnected(true);
    replay.Frames(3);
    EXPECT_TRUE(toggle.IsT5Active());
    EXPECT_TRUE(GlassesMode::IsOn());
    EXPECT_FALSE(levelCamera->activeSelf());
    EXPECT_TRUE(toggle.t5Rig->activeInHierarchy());
    EXPECT_EQ(canvas->canvas->renderMode, RenderMode::WorldSpace);
    EXPECT_TRUE(T5InputModuleSwitcher::Instance()->t5Module->enabled());
    EXPECT_FALSE(T5InputModuleSwitcher::Instance()->defaultModule->enabled());
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(AnalyticsCount("T5TurnOn"), onBefore + 1);

    sdk.SetConnected(false);
    replay.Frames(3);
    EXPECT_FALSE(toggle.IsT5Active());
    EXPECT_TRUE(levelCamera->activeSelf());
    EXPECT_FALSE(toggle.t5Rig->activeInHierarchy());
    EXPECT_EQ(canvas->canvas->renderMode, before);
    EXPECT_TRUE(T5InputModuleSwitcher::Instance()->defaultModule->enabled());
    EXPECT_EQ(toggles, 2);
}

TEST_F(GlassesTest, TheWandPressesAMenuButtonOnceAndTheBeamDropsOntoIt)
{
    TestGlasses& sdk = Start();
    sdk.SetConnected(true);
    replay.Frames(3);
    T5CanvasSwitcher& canvas = *T5CanvasSwitcher::Instance();
    // A button on the flat canvas beyond the board (which stands over the canvas's middle), and
    // the wand hovering right over it.
    GameObject& buttonObject =
        Widgets::Box("Probe", &canvas.gameObject().transform(), {0.5f, 0.5f}, {0.0f, 700.0f}, {300.0f, 300.0f});
    Widgets::AddImage(buttonObject, Sprite(), Color(1, 1, 1, 1), true);
    int clicks = 0;
    buttonObject.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    replay.Frames(2);
    T5Pointer& pointer = *T5Pointer::Instance;
    const Vector3 middle = buttonObject.transform().position();
    pointer.wand->GetComponent<T5PoseFollower>()->SetEnabled(false);
    pointer.wand->transform().SetPositionAndRotation(middle + Vector3(0, 3, 0),
                                                     Rotation::LookRotation(Vector3(0, -1, 0.1f), Vec3::forward));
    replay.Frames(90);  // the pointer follows the wand smoothly
    EXPECT_EQ(T5Input::Current->currentObject.Get(), &buttonObject);
    // The trigger held for many frames clicks once, on release; resting at 0.4 is released.
    sdk.trigger = 0.9f;
    replay.Frames(5);
    EXPECT_TRUE(T5Input::Current->t5TriggerPressed);
    EXPECT_EQ(clicks, 0);
    sdk.trigger = 0.4f;
    replay.Frames(3);
    EXPECT_FALSE(T5Input::Current->t5TriggerPressed);
    EXPECT_EQ(clicks, 1);
    // Straight down: a two-point beam ending on the canvas.
    const LineRenderer& beam = *pointer.renderer;
    ASSERT_EQ(beam.positionCount(), 2);
    EXPECT_NEAR(beam.GetPosition(1).y, middle.y, 0.05f);
}

TEST(T5PointerTest, CurveAndTilt)
{
    EXPECT_EQ(T5Pointer::CurvePoint(0.5f, Vector3(0), Vector3(0, 2, 0), Vector3(2, 0, 0)), Vector3(0.5f, 1.0f, 0.0f));
    T5Pointer pointer;
    struct Case {
        float degreesFromDown;
        float k;
    };
    for (const Case& c : {Case{0, 0}, Case{65, 0}, Case{97.5f, 1.5f}, Case{130, 3}, Case{170, 3}}) {
        const Vector3 forward = Rotation::AngleAxis(c.degreesFromDown, Vec3::right) * Vec3::down;
        EXPECT_NEAR(pointer.TiltFactor(forward), c.k, 1e-3f) << c.degreesFromDown;
    }
}
