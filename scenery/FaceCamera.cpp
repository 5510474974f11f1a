// Billboards; see the header.
#include "scenery/FaceCamera.h"

#include "platform/core/GameObject.h"

// Copies the camera's orientation, not its position, so all billboards stay parallel. Until Start
// has found the camera, turning does nothing.
void FaceCamera::OnEnable() { Turn(); }

void FaceCamera::Start()
{
    m_Camera = Camera::Main();
    Turn();
}

void FaceCamera::Update() { Turn(); }

void FaceCamera::Turn()
{
    const Camera* cam = m_Camera.Get();
    if (cam == nullptr)
        return;
    const Transform& view = cam->transform();
    transform().SetRotation(Rotation::LookRotation(view.forward(), view.up()));
}
