// Building the start-up scene; see the header.
#include "game/StartScene.h"

#include "data/startup/StartUpController.h"
#include "game/GameBoot.h"
#include "game/RunWideObjects.h"
#include "game/UiKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "scenery/ShowcasePlanet.h"
#include "scenery/TextAnimate.h"
#include "ui/PanelKeys.h"
#include "ui/StartMenuControl.h"

using namespace UiKit;

namespace StartScene {
void Build(Scene& /*scene*/)
{
    RunWideObjects::Ensure(GameBoot::Content());

    Canvas& canvas = MakeCanvas("StartCanvas", 0);
    Transform& root = canvas.transform();
    MakeEventSystem();

    // Behind the title the first planet itself turns slowly in its sky, between the title and
    // the bar (the camera's sky is the backdrop).
    Camera& camera = ShowcasePlanet::CreateStage(1);
    camera.transform().SetPositionAndRotation(Vector3(0.0f, 1.15f, -18.5f), Rotation::identity);
    ShowcasePlanet& planet = ShowcasePlanet::Create(1);
    planet.transform().SetRotation(Rotation::Euler(-24.0f, 35.0f, 0.0f));
    planet.degreesPerSecond = 14.0f;

    MakeText("Title", root, {Vector2(0.5f, 0.72f), Vector2(0.5f, 0.72f), Vector2(0.0f), Vector2(960.0f, 200.0f)}, "Cubehoard",
             120, Color(1.0f, 0.93f, 0.6f, 1.0f));
    MakeText("Subtitle", root, {Vector2(0.5f, 0.72f), Vector2(0.5f, 0.72f), Vector2(0.0f, -130.0f), Vector2(960.0f, 80.0f)},
             "twist the planet, find the way home", 40, Color(0.85f, 0.9f, 1.0f, 0.9f));

    // The loading display: its parent object is hidden as a whole when loading ends.
    RectTransform& display =
        MakeRect("LoadingDisplay", root, {Vector2(0.5f, 0.18f), Vector2(0.5f, 0.18f), Vector2(0.0f), Vector2(800.0f, 60.0f)});
    MakeImage("LoadingBarBack", display, Fill(), Sprite::Rounded(30.0f), Color(0.05f, 0.07f, 0.16f, 0.85f));
    Image& bar = MakeImage("LoadingBar", display, {Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(-16.0f, -16.0f)},
                           Sprite::Rounded(22.0f), Color(1.0f, 0.82f, 0.35f, 1.0f));
    bar.type = Image::Type::Filled;
    bar.fillMethod = Image::FillMethod::Horizontal;
    bar.fillAmount = 0.0f;
    Text& status = MakeText("LoadingText", display,
                            {Vector2(0.5f, 0.0f), Vector2(0.5f, 0.0f), Vector2(0.0f, -60.0f), Vector2(800.0f, 60.0f)}, "", 40);
    // Dots that keep moving, so a slow step does not look like a hang.
    MakeText("LoadingDots", display, {Vector2(0.5f, 0.0f), Vector2(0.5f, 0.0f), Vector2(0.0f, -115.0f), Vector2(200.0f, 60.0f)},
             "", 40)
        .gameObject()
        .AddComponent<TextAnimate>();

    // The start screen, shown when loading has finished.
    GameObject& startScreen = MakeRect("StartScreen", root, Fill()).gameObject();
    Button& play = MakeButton("StartButton", startScreen.transform(),
                              {Vector2(0.5f, 0.2f), Vector2(0.5f, 0.2f), Vector2(0.0f), Vector2(520.0f, 150.0f)}, "Start",
                              Color(0.98f, 0.62f, 0.22f, 1.0f));
    // The title's control, so Enter starts the game as the button does.
    StartMenuControl& title = startScreen.AddComponent<StartMenuControl>();
    title.startButton = &play.gameObject();
    title.buttonArea = &startScreen;
    play.onClick.AddListener([&title] { title.StartGame(); });
    startScreen.SetActive(false);
    PanelKeys::Build(&root);

    GameObject& controllerObject = GameObject::Create("StartUpController");
    StartUpController& controller = controllerObject.AddComponent<StartUpController>();
    controller.text = status;
    controller.LoadingBar = bar;
    controller.start = startScreen;
}
}  // namespace StartScene
