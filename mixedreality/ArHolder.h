// ArHolder: the run's one owner of the phone's AR session. It finds out once whether the device
// supports AR (waiting at most 5 s of real time over the whole run for the platform's answer),
// tells the player when it does not, and switches the AR session, AR input and AR camera rig on
// and off. The level's input interpreter reaches it through the ArService slot (play/GlassesMode.h),
// which the holder fills while it lives.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/services/ArPlatform.h"
#include "platform/time/Routine.h"

#include <functional>

// On `ar1`: switches the platform's AR session with the component.
class ArSession : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

// On `ar1`: switches the platform's AR input (the device's pose) with the component.
class ArInput : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

// On `ar2`: ray casts from the AR camera against the surfaces the session has found.
class ArRaycastManager : public Behaviour {
public:
    std::vector<ArPose> Raycast(const Ray& ray) const;
};

// On the AR camera: follows the device camera's pose while the rig is on.
class ArCameraPose : public Behaviour {
public:
    void LateUpdate() override;
};

class ArHolder : public Behaviour, public ArService {
public:
    static inline Ref<ArHolder> Instance;
    // The budget for the platform's answer, over the whole run.
    static constexpr float answerBudget = 5.0f;

    Ref<GameObject> ar1;  // the session and AR input components
    Ref<GameObject> ar2;  // the AR camera rig
    Ref<ArRaycastManager> aRRaycastManager;
    bool arAvailable = false;
    float timer = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ArSupported(std::function<void()> supported, std::function<void()> notSupported) override;
    Routine AllowARScene(std::function<void()> supported, std::function<void()> notSupported);
    void ActivateAr() override;
    void DeactivateAr() override;
    Camera* getArCamera() override;
    std::vector<ArPose> Raycast(const Vector2& screenPoint) override;
    bool ArAvailable() const { return arAvailable; }

    // The error panel's "AR is not supported on your device", when the scene has one.
    static void ShowNotSupported();
    // The holder with its session object and camera rig (the rig holds the platform's camera
    // image, where the platform draws one); survives scene loads.
    static ArHolder& Create();

private:
    Subscription levelLoaded;
    // The session and AR input components on ar1 and the camera rig ar2, on or off together.
    void SwitchAr(bool on);
};
