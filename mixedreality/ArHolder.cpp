// The AR holder; see the header.
#include "mixedreality/ArHolder.h"

#include "data/cloud/ErrorModal.h"
#include "mixedreality/ArDeactivateObject.h"
#include "platform/core/Log.h"
#include "platform/core/RunWideInstance.h"
#include "platform/core/SceneManager.h"
#include "platform/time/Time.h"
#include "play/GlassesMode.h"

#include <string>

namespace {
// Keeps AR switched, polled and answered for from one object that outlives scene loads. Create
// builds the object tree with AR off, Awake publishes the holder in ArMode::service, and callers
// then ask ArSupported before ActivateAr. Switching enables small components whose OnEnable and
// OnDisable pass the change on to the platform, and Raycast goes from screen point to AR camera to
// platform. The platform pointer is fetched anew at each use and may be null, in which case calls
// do nothing or count as unsupported.
ArPlatform* Platform() { return ArPlatform::current.get(); }

// The slot shares the holder without owning it: the holder's object owns it.
std::shared_ptr<ArService> Unowned(ArHolder& holder) { return std::shared_ptr<ArService>(std::shared_ptr<ArService>(), &holder); }
}  // namespace

void ArSession::OnEnable()
{
    if (ArPlatform* p = Platform())
        p->SetSessionEnabled(true);
}

void ArSession::OnDisable()
{
    if (ArPlatform* p = Platform())
        p->SetSessionEnabled(false);
}

void ArInput::OnEnable()
{
    if (ArPlatform* p = Platform())
        p->SetInputEnabled(true);
}

void ArInput::OnDisable()
{
    if (ArPlatform* p = Platform())
        p->SetInputEnabled(false);
}

std::vector<ArPose> ArRaycastManager::Raycast(const Ray& ray) const
{
    ArPlatform* p = Platform();
    return p != nullptr ? p->Raycast(ray) : std::vector<ArPose>{};
}

// LateUpdate comes after the frame's Update calls, so the pose is read once ArHolder::Update has
// stepped the platform.
void ArCameraPose::LateUpdate()
{
    if (ArPlatform* p = Platform()) {
        const ArPose pose = p->CameraPose();
        transform().SetPositionAndRotation(pose.position, pose.rotation);
    }
}

void ArHolder::Awake()
{
    // A holder that loses the claim stops here, so the service slot stays with the one that won.
    if (!RunWideInstance::Claim(Instance, *this))
        return;
    ArMode::service = Unowned(*this);
    // Every level the run opens gets the marks for what AR hides, the one showing now as well.
    ArDeactivateObject::PlaceInLevel();
    levelLoaded = SceneManager::sceneLoaded.Subscribe([](const std::string&) { ArDeactivateObject::PlaceInLevel(); });
}

// Create assigns ar2 only after adding the component, so the lookup waits for Start; until then
// Raycast returns no hits.
void ArHolder::Start()
{
    if (GameObject* rig = ar2.Get())
        aRRaycastManager = rig->GetComponent<ArRaycastManager>();
}

void ArHolder::Update()
{
    // The holder sits on the root, not on the rig, so the platform is stepped with AR off too, as
    // it is during the availability check.
    if (ArPlatform* p = Platform())
        p->Update(Time::unscaledDeltaTime);
}

void ArHolder::OnDestroy()
{
    // The slot holds a plain pointer in a shared_ptr that owns nothing, so it must be emptied
    // before the holder goes. The comparison keeps a holder that lost its claim from clearing the
    // live one's slot.
    if (ArMode::service.get() == static_cast<ArService*>(this))
        ArMode::service.reset();
    if (Instance.Get() == this)
        Instance = nullptr;
}

void ArHolder::ShowNotSupported()
{
    if (ErrorModal* modal = ErrorModal::Instance())
        modal->showPanel({ErrorModalContent(
                             "", [] {}, Color(1.0f, 1.0f, 1.0f, 1.0f), 0)},
                         "AR is not supported on your device", "unsupported", 0);
}

// Answers at once from arAvailable after an earlier success, or starts a check when the platform
// is still in state None. In that case the callbacks run later, from the routine. Either callback
// may be empty.
void ArHolder::ArSupported(std::function<void()> supported, std::function<void()> notSupported)
{
    if (arAvailable) {
        if (supported)
            supported();
        return;
    }
    ArPlatform* p = Platform();
    if (p != nullptr && p->State() == ArSessionState::None) {
        p->CheckAvailability();
        StartRoutine(AllowARScene(std::move(supported), std::move(notSupported)));
        return;
    }
    ShowNotSupported();
    if (notSupported)
        notSupported();
    Log::Info("AR unsupported");
}

// Polls the platform once a frame until it gives an answer or the budget runs out. The callbacks
// are taken by value because the coroutine must keep them alive across its waits.
Routine ArHolder::AllowARScene(std::function<void()> supported, std::function<void()> notSupported)
{
    for (;;) {
        ArPlatform* p = Platform();
        const ArSessionState state = p != nullptr ? p->State() : ArSessionState::Unsupported;
        // None counts as still waiting, since the state need not have moved on when the routine
        // first looks.
        if (state == ArSessionState::None || state == ArSessionState::CheckingAvailability) {
            // The timer is a member and is not reset, so 3 s spent in one wait leave 2 s for a
            // later one. With frames of 0.5 s the tenth pass reaches 5.0 and gives up.
            timer += Time::unscaledDeltaTime;
            Log::Info("timer" + std::to_string(timer));
            if (timer >= answerBudget) {
                arAvailable = false;
                Log::Info("AR unsupported run into timer");
                ShowNotSupported();
                if (notSupported)
                    notSupported();
                co_return;
            }
            co_await Wait::NextFrame();
            continue;
        }
        if (state == ArSessionState::Unsupported) {
            arAvailable = false;
            ShowNotSupported();
            Log::Info("Waiting..." + std::to_string(static_cast<int>(state)));
            Log::Info("AR unsupported");
            if (notSupported)
                notSupported();
            co_return;
        }
        // Stored before the callback runs, so an ArSupported call made from inside it is answered
        // directly.
        arAvailable = true;
        if (supported)
            supported();
        Log::Info("AR supported");
        co_return;
    }
}

void ArHolder::ActivateAr() { SwitchAr(true); }

void ArHolder::DeactivateAr() { SwitchAr(false); }

void ArHolder::SwitchAr(bool on)
{
    // The session object stays active and only its components are switched, while the rig is
    // switched as a whole, which also stops the camera from following the device.
    if (GameObject* session = ar1.Get()) {
        if (ArSession* s = session->GetComponent<ArSession>())
            s->SetEnabled(on);
        if (ArInput* i = session->GetComponent<ArInput>())
            i->SetEnabled(on);
    }
    if (GameObject* rig = ar2.Get())
        rig->SetActive(on);
}

Camera* ArHolder::getArCamera()
{
    GameObject* rig = ar2.Get();
    return rig != nullptr ? rig->GetComponentInChildren<Camera>(true) : nullptr;
}

std::vector<ArPose> ArHolder::Raycast(const Vector2& screenPoint)
{
    const Camera* camera = getArCamera();
    const ArRaycastManager* manager = aRRaycastManager.Get();
    if (camera == nullptr || manager == nullptr)
        return {};
    return manager->Raycast(camera->ScreenPointToRay(screenPoint));
}

ArHolder& ArHolder::Create()
{
    GameObject& root = GameObject::Create("ArHolder");
    GameObject& session = GameObject::Create("ArSession", &root.transform());
    // Session and input start disabled and the rig ends up inactive below, so AR stays off until
    // ActivateAr.
    session.AddComponent<ArSession>().SetEnabled(false);
    session.AddComponent<ArInput>().SetEnabled(false);
    GameObject& rig = GameObject::Create("ArCameraRig", &root.transform());
    rig.AddComponent<ArRaycastManager>();
    GameObject& eye = GameObject::Create("ArCamera", &rig.transform());
    // While AR runs it is the camera the player looks through.
    eye.tag = "MainCamera";
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 55.0f;
    // The room's picture is drawn by the platform's feed; behind it, a plain wall colour.
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color(0.78f, 0.76f, 0.72f, 1.0f);
    eye.AddComponent<ArCameraPose>();
    if (ArPlatform* p = Platform())
        p->BuildCameraFeed(rig.transform());
    rig.SetActive(false);
    SceneManager::DontDestroyOnLoad(root);
    // Added once the children exist; ar1 and ar2 are filled in afterwards, so Awake must not use
    // them.
    ArHolder& holder = root.AddComponent<ArHolder>();
    holder.ar1 = &session;
    holder.ar2 = &rig;
    return holder;
}
