// CameraDepth: has the main camera render a depth texture too (the see-through look reads it).
#pragma once
#include "platform/core/Behaviour.h"

class CameraDepth : public Behaviour {
public:
    void Start() override;
};
