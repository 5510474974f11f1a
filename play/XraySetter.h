// XraySetter: switches the see-through look off for one object when the player turned it off.
#pragma once
#include "platform/core/Behaviour.h"

class XraySetter : public Behaviour {
public:
    void Awake() override;
    void XrayDisable(int value);
};
