// Gyroscope camera sway; see the header.
#include "scenery/CameraGyroRotation.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"

#include <algorithm>

// Awake keeps the rest rotation; each fixed step eases toward it turned by the current rates, so
// zero rates lead back to rest.
void CameraGyroRotation::Awake()
{
    Input::gyroEnabled = true;
    startPos = tempPos = transform().rotation();
}

void CameraGyroRotation::FixedUpdate()
{
    tempGyroX = Input::gyroRotationRate.x;
    tempGyroY = Input::gyroRotationRate.y;
    tempPos = startPos * Rotation::Euler(-tempGyroX * intense, -tempGyroY * intense, 0.0f);
    // The cap keeps a large step from passing the target.
    transform().SetRotation(Rotation::Slerp(transform().rotation(), tempPos, std::min(Time::fixedDeltaTime * moveSpeed, 1.0f)));
}
