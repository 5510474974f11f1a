// The menu background following the camera's height; see the header.
#include "scenery/backgroundMovement.h"

#include "platform/core/GameObject.h"

#include <algorithm>

float backgroundMovement::TargetHeight(float cameraHeight) const
{
    return bgMovementMax / cameraMaxDist * cameraHeight + cameraHeight;
}

void backgroundMovement::Start()
{
    if (Transform* cam = menuCamera.Get())
        transform().SetPosition(Vector3(0.0f, TargetHeight(cam->position().y), 0.0f));
}

void backgroundMovement::Update()
{
    Transform* cam = menuCamera.Get();
    if (cam == nullptr)
        return;
    const Vector3 target(0.0f, TargetHeight(cam->position().y), 0.0f);
    // A per-frame fraction, as the menu has always moved; it does not follow the frame time.
    transform().SetPosition(Vec3::Lerp(transform().position(), target, std::clamp(lerpSpeed, 0.0f, 1.0f)));
}
