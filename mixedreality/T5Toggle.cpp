// The glasses toggle; see the header.
#include "mixedreality/T5Toggle.h"

#include "mixedreality/T5CanvasSwitcher.h"
#include "mixedreality/T5InputModuleSwitcher.h"
#include "mixedreality/T5Pointer.h"
#include "platform/core/RunWideInstance.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Templates.h"
#include "platform/services/Analytics.h"
#include "platform/services/GlassesSdk.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "play/GlassesMode.h"

#include <algorithm>
#include <cmath>

namespace {
GlassesSdk* Sdk() { return GlassesSdk::current.get(); }

void SetActive(const Ref<GameObject>& object, bool on)
{
    if (GameObject* go = object.Get())
        go->SetActive(on);
}

// How far a level's board reaches from its centre: its outermost cubelets and their half size.
float BoardHalfSize(const GameObject& board)
{
    float reach = 0.0f;
    for (const Transform* child : board.transform().Children())
        if (child->gameObject().CompareTag("Cube"))
            for (int axis = 0; axis < 3; ++axis)
                reach = std::max(reach, std::fabs(child->localPosition[axis]) + 0.5f);
    return reach > 0.0f ? reach : 1.5f;
}

// Where a scene's canvas lies in glasses mode: on the table, centred where the glasses look, so
// the carousel's cards shrink towards its far and near edges as they should. A level's board
// stands in the middle of the table: the HUD lies just under it, around the board, and the
// panels that take the board's place (pause, win, failure) lie where the board was. The title's
// planet stands there too: the title lies under it, pushed a little to the far side so the
// planet hides neither the title nor the start button.
Vector3 GlassesCanvasPosition(const Scene& scene)
{
    if (const GameObject* board = GameObject::FindWithTag("BaseCube"))
        return Vector3(0.0f, -(BoardHalfSize(*board) + 0.1f), 0.0f);
    if (scene.name() == "Start")
        return Vector3(0.0f, -2.2f, 1.2f);
    return Vector3(0.0f, 0.05f, 0.0f);
}
}  // namespace

GameObject* T5Toggle::FindMainCamera()
{
    // The scene's own camera: the AR rig's camera, run-wide and tagged alike, is not the one
    // glasses mode replaces.
    Scene* runWide = &SceneManager::RunWideScene();
    for (Camera* camera : FindObjectsOfType<Camera>(true))
        if (camera->gameObject().CompareTag("MainCamera") && &camera->gameObject().scene() != runWide)
            return &camera->gameObject();
    return nullptr;
}

void T5Toggle::Awake()
{
    if (!RunWideInstance::Claim(Instance, *this))
        return;
    GameObject* rig = Templates::Instantiate(rigTemplate);
    if (rig != nullptr) {
        rig->transform().SetParent(&transform(), true);
        rig->SetActive(false);
        t5Rig = rig;
        if (T5Pointer* pointer = rig->GetComponentInChildren<T5Pointer>(true))
            pointerCam = pointer->pointerCam;
    }
    GlassesMode::service = std::shared_ptr<GlassesService>(std::shared_ptr<GlassesService>(), this);
    EquipScene();
    sceneEquip = SceneManager::sceneLoaded.Subscribe([](const std::string&) { EquipScene(); });
}

void T5Toggle::EquipScene()
{
    // The scene's lowest root canvas is its menu (or HUD); the dialogs above it stay on screen.
    // Canvases of a scene that has just been built are not enabled yet, so look them all up.
    Scene& scene = SceneManager::GetActiveScene();
    Canvas* menu = nullptr;
    for (Canvas* canvas : FindObjectsOfType<Canvas>(true))
        if (&canvas->gameObject().scene() == &scene && canvas->gameObject().transform().parent() == nullptr &&
            (menu == nullptr || canvas->sortingOrder < menu->sortingOrder))
            menu = canvas;
    if (menu != nullptr && menu->gameObject().GetComponent<T5CanvasSwitcher>() == nullptr) {
        T5CanvasSwitcher& switcher = menu->gameObject().AddComponent<T5CanvasSwitcher>();
        switcher.position = GlassesCanvasPosition(scene);
        switcher.scale = Vector3(glassesCanvasScale);
    }
    for (EventSystem* events : FindObjectsOfType<EventSystem>(true))
        if (&events->gameObject().scene() == &scene && events->gameObject().GetComponent<T5InputModuleSwitcher>() == nullptr)
            T5InputModuleSwitcher::AddTo(events->gameObject());
}

void T5Toggle::OnDestroy()
{
    if (GlassesMode::service.get() == static_cast<GlassesService*>(this))
        GlassesMode::service.reset();
    if (Instance.Get() == this)
        Instance = nullptr;
}

void T5Toggle::Update()
{
    GlassesSdk* sdk = Sdk();
    if (sdk == nullptr)
        return;
    sdk->Update(Time::unscaledDeltaTime);
    const std::optional<bool> available = sdk->GetGlassesAvailability();
    if (!available.has_value())
        return;  // the query failed: the mode stays as it is this frame
    GameObject* rig = t5Rig.Get();
    if (rig == nullptr)
        return;
    if (*available && !rig->activeInHierarchy())
        SwitchOn();
    else if (!*available && rig->activeInHierarchy())
        SwitchOff();
}

void T5Toggle::SwitchOn()
{
    SetActive(t5Rig, true);
    PutSceneInGlassesMode();
    state = true;
    Ref<T5Toggle> self(this);
    sceneLoaded = SceneManager::sceneLoaded.Subscribe([self](const std::string&) {
        if (T5Toggle* toggle = self.Get())
            toggle->OnSceneLoaded(SceneManager::GetActiveScene());
    });
    OnToggle.Invoke();
    Analytics::CustomEvent("T5TurnOn");
}

void T5Toggle::SwitchOff()
{
    state = false;
    SetActive(t5Rig, false);
    GameObject* main = FindMainCamera();
    if (T5CanvasSwitcher* canvas = T5CanvasSwitcher::Instance())
        canvas->SwitchToNormalMode();
    if (T5InputModuleSwitcher* input = T5InputModuleSwitcher::Instance())
        input->SwitchToNormalMode();
    if (main != nullptr)
        main->SetActive(true);
    sceneLoaded = Subscription();
    OnToggle.Invoke();
    Analytics::CustomEvent("T5TurnOff");
}

void T5Toggle::OnSceneLoaded(Scene& /*scene*/)
{
    // The new scene's own camera, canvas and menu input go into glasses mode too.
    if (state)
        PutSceneInGlassesMode();
}

void T5Toggle::PutSceneInGlassesMode()
{
    if (GameObject* main = FindMainCamera())
        main->SetActive(false);
    if (T5CanvasSwitcher* canvas = T5CanvasSwitcher::Instance())
        canvas->SwitchToT5Mode();
    if (T5InputModuleSwitcher* input = T5InputModuleSwitcher::Instance())
        input->SwitchToT5Mode();
}

float T5Toggle::TriggerValue() const
{
    const GlassesSdk* sdk = Sdk();
    return sdk != nullptr ? sdk->GetTrigger() : 0.0f;
}

Vector2 T5Toggle::StickTilt() const
{
    const GlassesSdk* sdk = Sdk();
    return sdk != nullptr ? sdk->GetStickTilt() : Vector2(0.0f);
}

bool T5Toggle::ButtonOneDown() const
{
    const GlassesSdk* sdk = Sdk();
    return sdk != nullptr && sdk->GetButtonDown(WandButton::One);
}

bool T5Toggle::ButtonTwoDown() const
{
    const GlassesSdk* sdk = Sdk();
    return sdk != nullptr && sdk->GetButtonDown(WandButton::Two);
}

Ray T5Toggle::PointerRay() const
{
    const Camera* cam = pointerCam.Get();
    if (cam == nullptr)
        return Ray();
    return Ray(cam->transform().position(), cam->transform().forward());
}

GameObject* T5Toggle::GlassesCamera() const
{
    const T5Pointer* pointer = T5Pointer::Instance.Get();
    return pointer != nullptr ? pointer->GlassesCamera.Get() : nullptr;
}

T5Toggle& T5Toggle::Create()
{
    GlassesRig::RegisterTemplate();
    GameObject& go = GameObject::Create("T5Toggle");
    SceneManager::DontDestroyOnLoad(go);
    return go.AddComponent<T5Toggle>();
}
