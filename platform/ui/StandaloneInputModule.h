// StandaloneInputModule: the touch and mouse module. Touches (by finger id) when there are
// any this frame, otherwise the mouse's left button as pointer -1, plus the scroll wheel.
#pragma once
#include "platform/ui/BaseInputModule.h"

class StandaloneInputModule : public BaseInputModule {
public:
    void Process() override;

private:
    Vector2 lastMousePosition{0.0f};
    bool mouseSeen = false;
};
