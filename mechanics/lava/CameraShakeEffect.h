// CameraShakeEffect: the jolt of a volcano's eruption, on the camera rig. For `shakeDuration`
// seconds, while play goes on, the rig is knocked by a random offset each frame (the offsets add
// up); then it glides back to where it stood (smooth damping, at most 80 frames) and is set there
// exactly. One per level scene, registered in `instance`.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class CameraShakeEffect : public Behaviour {
public:
    static inline Ref<CameraShakeEffect> instance;

    float shakeDuration = 0.5f;   // seconds
    float shakeIntense = 0.035f;  // displacement per frame
    float smoothTime = 0.4f;
    Vector3 startPos{0.0f};
    Vector3 velocity{0.0f};
    bool running = false;
    float endTime = 0.0f;

    static constexpr int settleFrames = 80;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Shake();

    // One step of critically damped smoothing toward `target` (the engine has none of its own).
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float dt);

private:
    RoutineId current = 0;
    bool hasRoutine = false;
    Routine Shaking();
};
