// Gyroscope parallax; see the header.
#include "scenery/ParallaxBackground.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"

#include <algorithm>

void ParallaxBackground::Awake()
{
    Input::gyroEnabled = true;
    startPos = tempPos = transform().localPosition;
}

void ParallaxBackground::FixedUpdate()
{
    tempGyroX = Input::gyroRotationRate.x;
    tempGyroY = Input::gyroRotationRate.y;
    const Vector3 target(startPos.x + tempGyroY * intense, tempPos.y, startPos.z + tempGyroX * intense);
    // The start and the target are local places, so the move is local too: in world space a
    // layer under a scaled or offset parent (a screen canvas) would jump away even with a
    // still phone.
    Vector3& local = transform().localPosition;
    local = Vec3::Lerp(local, target, std::clamp(Time::fixedDeltaTime * moveSpeed, 0.0f, 1.0f));
}
