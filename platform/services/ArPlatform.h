// ArPlatform: the phone's AR service as a platform offers it: an availability check that runs
// over several frames, the session and AR input switches, the device camera's pose and ray casts
// against the surfaces the session has found. A host installs one where AR can exist (WebXR in a
// browser that offers it, a simulated room on the desktop when asked for); none installed means
// the game has no AR at all, and no AR button is shown.
#pragma once
#include "platform/physics/Ray.h"
#include "platform/services/ArService.h"

#include <memory>
#include <vector>

class Transform;

// The session states, with the numbers AR platforms report them by.
enum class ArSessionState {
    None = 0,
    Unsupported = 1,
    CheckingAvailability = 2,
    NeedsInstall = 3,
    Installing = 4,
    Ready = 5,
    SessionInitializing = 6,
    SessionTracking = 7,
};

class ArPlatform {
public:
    virtual ~ArPlatform() = default;
    virtual ArSessionState State() const = 0;
    // Starts the availability check; only meaningful from None. The state moves on over later
    // frames (or never, on a platform that does not answer).
    virtual void CheckAvailability() = 0;
    virtual void SetSessionEnabled(bool on) = 0;
    virtual void SetInputEnabled(bool on) = 0;
    virtual bool SessionEnabled() const = 0;
    // Once a frame, with the frame's real (unscaled) duration.
    virtual void Update(float unscaledDeltaTime) = 0;
    // Where the device's camera is, in the session's space (y up, metres scaled to the game's
    // units).
    virtual ArPose CameraPose() const = 0;
    // Hits of a ray against the surfaces found so far, nearest first.
    virtual std::vector<ArPose> Raycast(const Ray& ray) const = 0;
    // Draws the camera image as scene objects under `parent`, for a platform without a real
    // camera image behind the scene (the desktop's simulated room). A real device draws nothing.
    virtual void BuildCameraFeed(Transform& /*parent*/) {}

    // The platform's AR service, when the host has one.
    static inline std::shared_ptr<ArPlatform> current;
};
