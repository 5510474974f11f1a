// SetFirstSibling: moves its object to the first place among its siblings on the first frame,
// so it is drawn below them (a backdrop added after the panels it belongs under).
#pragma once
#include "platform/core/Behaviour.h"

class SetFirstSibling : public Behaviour {
public:
    void Start() override;
};
