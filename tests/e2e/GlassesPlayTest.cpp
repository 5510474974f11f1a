// The game started with the AR glasses plugged in, played with the wand alone: the start screen,
// the menu, planet 1's map, level 101's card and the level itself open through the wand's beam and
// trigger, and at each step the test reads what the glasses show — the texts of the canvas lying
// on the table that fall inside the glasses camera's picture. And the glasses plugged in and out
// in the menu: the canvas moves onto the table and the wand drives it, then both go back.
#include "UiDriver.h"

#include "data/startup/StartUpServices.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "data/store/StartUpBundles.h"
#include "game/GameBoot.h"
#include "mixedreality/T5Input.h"
#include "mixedreality/T5Pointer.h"
#include "mixedreality/T5Toggle.h"
#include "platform/content/AppDataFolder.h"
#include "platform/content/BundleScenes.h"
#include "platform/content/ContentBundle.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/services/simulated/SimulatedGlasses.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "play/GameController.h"
#include "play/LevelBuilder.h"
#include "play/Loader.h"
#include "progression/LevelManager.h"
#include "tests/support/FreshDataFolder.h"
#include "tools/BundleCommand.h"
#include "ui/LevelPanel.h"
#include "ui/MenuScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::string Active() { return SceneManager::GetActiveScene().name(); }

// The glasses, plugged in from the start, with a wand the test holds: it hovers where the test
// puts it, pointing down, and its trigger is pulled by the test.
struct HeldWand : SimulatedGlasses {
    HeldWand() : SimulatedGlasses(true) {}
    float trigger = 0.0f;
    ArPose pose;
    float GetTrigger() const override { return trigger; }
    ArPose WandPose() const override { return pose; }
    void Update(float /*unscaledDeltaTime*/) override {}
};

bool Within(const GameObject& inner, const GameObject& outer)
{
    for (const Transform* t = &inner.transform(); t != nullptr; t = t->parent())
        if (&t->gameObject() == &outer)
            return true;
    return false;
}

class GlassesPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Result<std::vector<BundleCommand::Packed>> packed = BundleCommand::Pack(LevelBuilder::ContentDir(), app.path());
        ASSERT_TRUE(packed) << packed.error();
        Engine::Reset();
        Prefs::Reload();
        SaveLoad::current.reset();
        SaveManager::Reset();
        StartUpServices::Reset();
        StartUpBundles::Reset();
        ContentBundle::ResetAll();
        Loader::Reset();
        LevelManager::Reset();
        LevelPanel::ResetMemory();
        Input::Reset();
        Time::timeScale = 1.0f;
        Screen::SetSize(540, 960);
        AppDataFolder::SetPath(app.path());
        GlassesSdk::current = wand;
        GameBoot::Install();
        MenuScene::Register();
        SceneManager::LoadScene("Start");
    }
    void TearDown() override
    {
        StartUpBundles::Reset();
        ContentBundle::ResetAll();
        BundleScenes::ClearDecoders();
        StartUpServices::Reset();
        Loader::Reset();
        LevelManager::Reset();
        Input::Reset();
        Engine::Reset();
        SaveLoad::current.reset();
        GlassesSdk::current.reset();
        AppDataFolder::SetPath("");
    }

    // The camera the glasses show the table through.
    static Camera* Glasses()
    {
        const T5Pointer* pointer = T5Pointer::Instance.Get();
        const GameObject* eye = pointer != nullptr ? pointer->GlassesCamera.Get() : nullptr;
        return eye != nullptr ? eye->GetComponent<Camera>() : nullptr;
    }
    // Where an element's middle falls in the glasses' picture (pixels); none when it is behind.
    static std::optional<Vector2> InView(const GameObject& element)
    {
        const auto* rect = dynamic_cast<const RectTransform*>(&element.transform());
        const Camera* eye = Glasses();
        if (rect == nullptr || eye == nullptr)
            return std::nullopt;
        Vector3 middle(0.0f);
        for (const Vector3& corner : rect->GetWorldCorners())
            middle += corner * 0.25f;
        const Vector3 at = eye->WorldToScreenPoint(middle);
        if (at.z <= 0.0f || at.x < 0.0f || at.y < 0.0f || at.x >= Screen::width || at.y >= Screen::height)
            return std::nullopt;
        return Vector2(at);
    }
    // The texts the glasses show: on a canvas lying in the world, inside the picture.
    static std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (Text* text : FindObjectsOfType<Text>()) {
            const Canvas* canvas = text->gameObject().GetComponentInParent<Canvas>();
            if (text->text.empty() || canvas == nullptr || !text->isActiveAndEnabled())
                continue;
            if (canvas->renderMode == RenderMode::WorldSpace && InView(text->gameObject()))
                texts.push_back(text->text);
        }
        return texts;
    }
    static bool Shows(const std::string& text)
    {
        const std::vector<std::string> texts = Shown();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static bool ShowsOneStarting(const std::string& start)
    {
        const std::vector<std::string> texts = Shown();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.starts_with(start); });
    }
    static std::string ShownList()
    {
        std::string all;
        for (const std::string& t : Shown())
            all += "\"" + t + "\" ";
        return all;
    }

    // Holds the wand over the element until the beam rests on it, then pulls and lets go of the
    // trigger: an error text when the element is missing, out of the glasses' view or never
    // under the beam.
    std::string Point(const std::string& name)
    {
        if (!finger.RunUntil([&] { return e2e::UiDriver::Find(name) != nullptr; }, 10.0f))
            return "\"" + name + "\" never appeared (scene " + Active() + ")";
        GameObject* target = e2e::UiDriver::Find(name);
        if (!InView(*target))
            return "\"" + name + "\" is outside the glasses' view";
        auto* rect = dynamic_cast<RectTransform*>(&target->transform());
        Vector3 middle(0.0f);
        for (const Vector3& corner : rect->GetWorldCorners())
            middle += corner * 0.25f;
        wand->pose.position = middle + Vector3(0.0f, SimulatedGlasses::wandHeight, 0.0f);
        wand->pose.rotation = Rotation::LookRotation(Vec3::Normalized(Vector3(0.0f, -1.0f, 0.15f)), Vec3::forward);
        auto onTarget = [&] {
            const T5Input* input = T5Input::Current.Get();
            const GameObject* hovered = input != nullptr ? input->currentObject.Get() : nullptr;
            return hovered != nullptr && Within(*hovered, *target);
        };
        if (!finger.RunUntil(onTarget, 3.0f))
            return "the beam never rested on \"" + name + "\"";
        finger.Frames(20);  // the pointer settles over the middle
        if (!onTarget())
            return "the beam slid off \"" + name + "\"";
        wand->trigger = 1.0f;
        finger.Frames(3);
        wand->trigger = 0.0f;
        finger.Frames(3);
        return "";
    }

    support::FreshDataFolder player;
    support::TempDir app;
    e2e::UiDriver finger;
    std::shared_ptr<HeldWand> wand = std::make_shared<HeldWand>();
};

TEST_F(GlassesPlayTest, TheWandOpensTheMenuAPlanetAndALevelAndTheGlassesShowEachScreen)
{
    ASSERT_EQ(Point("StartButton"), "");
    ASSERT_TRUE(finger.RunUntil([] { return Active() == "Menu"; }, 10.0f)) << "still in " << Active();
    finger.Frames(30);
    const T5Toggle* toggle = T5Toggle::Instance.Get();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsT5Active());
    const GameObject* menuCamera = T5Toggle::FindMainCamera();
    EXPECT_TRUE(menuCamera == nullptr || !menuCamera->activeSelf()) << "the menu's own camera is off";
    EXPECT_TRUE(Shows("Choose a planet")) << ShownList();

    ASSERT_EQ(Point("PlanetCard1"), "");
    ASSERT_TRUE(finger.RunUntil([] { return e2e::UiDriver::Find("LevelButton1") != nullptr; }, 3.0f));
    finger.Frames(30);
    EXPECT_TRUE(Shows("planet Moon")) << ShownList();
    ASSERT_EQ(Point("LevelButton1"), "");
    finger.Frames(30);
    EXPECT_TRUE(Shows("planet Moon 1")) << ShownList();
    EXPECT_TRUE(Shows("Play")) << ShownList();

    ASSERT_EQ(Point("PlayButton"), "");
    ASSERT_TRUE(finger.RunUntil([] { return Active() == "101" && GameController::instance.Get() != nullptr; }, 20.0f))
        << "level 101 did not open (scene " << Active() << ")";
    ASSERT_TRUE(finger.RunUntil([] { return !GameController::instance.Get()->stop; }, 10.0f)) << "the countdown never ended";
    finger.Frames(60);
    // The level: the board stands on the table, the HUD lies around it and counts.
    const GameObject* levelCamera = T5Toggle::FindMainCamera();
    ASSERT_NE(levelCamera, nullptr);
    EXPECT_FALSE(levelCamera->activeSelf()) << "the level's own camera is off";
    EXPECT_TRUE(ShowsOneStarting("00:0")) << ShownList();
    EXPECT_TRUE(Shows("0 / 2")) << ShownList();

    // The wand pauses through the top bar; the panel lies where the board stood.
    ASSERT_EQ(Point("PauseButton"), "");
    finger.Frames(60);
    EXPECT_TRUE(Shows("planet Moon 1 paused!")) << ShownList();
    EXPECT_TRUE(Shows("Resume")) << ShownList();
    ASSERT_EQ(Point("ResumeButton"), "");
    finger.Frames(30);
    EXPECT_FALSE(GameController::instance.Get()->stop);
    EXPECT_FALSE(Shows("planet Moon 1 paused!")) << ShownList();
}

TEST_F(GlassesPlayTest, GlassesPluggedInAndOutInTheMenuMoveItsCanvasAndItsInputAndBack)
{
    wand->SetConnected(false);
    ASSERT_TRUE(finger.RunUntil([] { return e2e::UiDriver::Find("StartButton") != nullptr; }, 10.0f));
    ASSERT_EQ(finger.Tap("StartButton"), "");
    ASSERT_TRUE(finger.RunUntil([] { return Active() == "Menu"; }, 10.0f)) << "still in " << Active();
    finger.Frames(30);
    GameObject* menu = e2e::UiDriver::Find("MenuCanvas");
    ASSERT_NE(menu, nullptr);
    const Canvas& canvas = *menu->GetComponent<Canvas>();
    EXPECT_EQ(canvas.renderMode, RenderMode::ScreenSpaceOverlay);
    EXPECT_TRUE(Shown().empty()) << "nothing lies on the table yet: " << ShownList();
    const auto* rect = dynamic_cast<const RectTransform*>(&menu->transform());
    const Vector3 screenScale = rect->localScale;
    const Vector3 screenPosition = rect->position();

    // Plugged in: the menu lies on the table and the wand opens planet 1's map.
    wand->SetConnected(true);
    finger.Frames(3);
    EXPECT_EQ(canvas.renderMode, RenderMode::WorldSpace);
    EXPECT_TRUE(Shows("Choose a planet")) << ShownList();
    ASSERT_EQ(Point("PlanetCard1"), "");
    ASSERT_TRUE(finger.RunUntil([] { return e2e::UiDriver::Find("LevelButton1") != nullptr; }, 3.0f));
    finger.Frames(30);
    EXPECT_TRUE(Shows("planet Moon")) << ShownList();

    // Unplugged: back on the screen where it was, and the finger works again.
    wand->SetConnected(false);
    finger.Frames(3);
    EXPECT_EQ(canvas.renderMode, RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(rect->rotation(), Rotation::identity);
    EXPECT_EQ(rect->localScale, screenScale);
    EXPECT_EQ(rect->position(), screenPosition);
    ASSERT_EQ(finger.Tap("LevelButton1"), "");
    ASSERT_TRUE(finger.RunUntil([] { return e2e::UiDriver::Find("PlayButton") != nullptr; }, 3.0f))
        << "the finger's tap opened no level card";
}

}  // namespace
