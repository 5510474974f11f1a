// WebXrAr: the phone's AR service in a browser that offers WebXR's "immersive-ar" sessions.
// The availability check asks navigator.xr whether such a session is supported; switching the
// session on requests one (the browser wants a recent tap: the AR button's press is it) with
// hit-testing against real surfaces, a DOM overlay for the touches where the browser has one,
// and a WebGL layer the game draws into, over the camera image. While the session runs its
// frames drive the game instead of the page's animation frames, the device camera's pose and
// lens become the AR camera's, and the surfaces hit along the view's centre are what ray casts
// find. Switching the session off ends it; a session the browser ends by itself (the back
// gesture, a lost camera) is reported through onSessionLost so the game leaves AR too.
//
// WebXR's space is right-handed (-z ahead) in metres; the game's is left-handed (+z ahead) in
// its own units: positions flip z and scale by unitsPerMetre, rotations flip x and y.
// The JavaScript in EM_JS/EM_ASM bodies is not C++: the formatter leaves this file as written.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/services/ArPlatform.h"

#include <functional>
#include <vector>

class WebHost;

class WebXrAr : public ArPlatform {
public:
    // Game units per metre: a three-cubelet planet stands about 30 cm wide on a table.
    static constexpr float unitsPerMetre = 10.0f;
    // Surfaces found this many metres from a hit still answer rays that miss the view's centre.
    static constexpr float surfaceReachMetres = 0.75f;

    explicit WebXrAr(WebHost& host);
    ~WebXrAr() override;
    WebXrAr(const WebXrAr&) = delete;
    WebXrAr& operator=(const WebXrAr&) = delete;

    // The page has navigator.xr at all (a secure page in a browser with WebXR). Without it there
    // is no AR service: the game shows no AR button.
    static bool BrowserHasXr();

    ArSessionState State() const override { return state; }
    void CheckAvailability() override;
    void SetSessionEnabled(bool on) override;
    void SetInputEnabled(bool on) override { inputOn = on; }
    bool SessionEnabled() const override { return sessionOn; }
    bool InputEnabled() const { return inputOn; }
    void Update(float unscaledDeltaTime) override;
    ArPose CameraPose() const override { return cameraPose; }
    std::vector<ArPose> Raycast(const Ray& ray) const override;
    // The real camera image is behind the drawing: the rig's camera only takes the device's lens.
    void BuildCameraFeed(Transform& parent) override;

    // Called when the browser ended a session the game had not switched off.
    std::function<void()> onSessionLost;

    // WebXR's right-handed metres to the game's space.
    static Vector3 ToGame(const Vector3& xrPosition);
    static ArPose ToGame(const float* xrRigidMatrix);

    // The page's answers (from the exported callbacks).
    void OnAnswer(bool supported);
    void OnSessionStarted();
    void OnSessionEnded(bool failed);
    // One XR frame: the viewer pose, lens, layer and hits the page wrote into `frame`.
    void OnFrame(double time, const float* frame);

    static inline WebXrAr* live = nullptr;

private:
    WebHost& host;
    ArSessionState state = ArSessionState::None;
    bool sessionOn = false;
    bool inputOn = false;
    ArPose cameraPose;
    std::vector<ArPose> hits;
    Ref<Camera> rigCamera;
};
