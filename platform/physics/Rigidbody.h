// Rigidbody: marks an object (and the colliders on it and below it) as a moving body, so that
// its colliders report trigger contacts. There is no dynamics: every body is kinematic.
#pragma once
#include "platform/core/Component.h"

class Rigidbody : public Component {
public:
    // Kept for authored data; bodies are moved by code either way.
    bool isKinematic = true;
    bool useGravity = false;
};
