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
    transform().SetPosition(Vec3::Lerp(transform().position(), target, std::clamp(Time::fixedDeltaTime * moveSpeed, 0.0f, 1.0f)));
}
