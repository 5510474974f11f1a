// FaceCamera: keeps a flat decoration parallel to the screen: it looks the way the main camera
// looks, with the camera's up as its up (a billboard).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/render/Camera.h"

class FaceCamera : public Behaviour {
public:
    // The main camera, taken on the first frame.
    Ref<Camera> m_Camera;

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Turn();
};
