// ArDeactivateObject: marks an object of the level (the sky, the backdrop) that is hidden while
// AR is on, since the camera's picture of the room takes its place.
#pragma once
#include "platform/core/Behaviour.h"

class ArDeactivateObject : public Behaviour {
public:
    void Start() override;
};
