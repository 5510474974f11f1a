// backgroundMovement: the menu background rises and sinks with the menu camera, a little less
// than the camera itself, easing a fixed fraction of the way each frame.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

class backgroundMovement : public Behaviour {
public:
    Ref<Transform> menuCamera;
    float bgMovementMax = 25.0f;
    float cameraMaxDist = -84.63f;
    float lerpSpeed = 0.05f;

    void Start() override;
    void Update() override;

    // The height the background aims for with the camera at `cameraHeight`.
    float TargetHeight(float cameraHeight) const;
};
