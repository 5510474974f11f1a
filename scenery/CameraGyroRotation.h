// CameraGyroRotation: the camera sways slightly as the phone turns (gyroscope rotation rate)
// and settles back when it is still. The gyroscope reads zero on a desktop.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class CameraGyroRotation : public Behaviour {
public:
    Quaternion startPos{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion tempPos{1.0f, 0.0f, 0.0f, 0.0f};
    float tempGyroX = 0.0f;
    float tempGyroY = 0.0f;
    float moveSpeed = 2.0f;
    float intense = 1.0f;

    void Awake() override;
    void FixedUpdate() override;
};
