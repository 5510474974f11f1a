// LoadingAnimation: two pictures taking turns once a second while something loads. Each time
// it is switched on it starts from the first picture and swaps at once, so the second picture
// is the one seen first.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class LoadingAnimation : public Behaviour {
public:
    static constexpr float swapSeconds = 1.0f;

    Ref<GameObject> image1;
    Ref<GameObject> image2;

    void OnEnable() override;

private:
    Routine Swap();
};
