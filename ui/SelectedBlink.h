// SelectedBlink: the blinking frame of the bottom bar's selected page button — the frame's
// colour breathes between two strengths on real time while the behaviour is enabled, and goes
// back to its own colour when it is disabled.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/Image.h"

class SelectedBlink : public Behaviour {
public:
    Ref<Image> target;
    float minAlpha = 0.35f, maxAlpha = 0.9f;
    float period = 1.6f;  // seconds for one breath

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float elapsed = 0.0f;
    float restAlpha = 0.0f;
};
