// BurstEffect: a one-shot flourish (the experience bar's level-up star). Switching its object on
// plays it: it pops from small to large while fading out, and then stays invisible until the next
// time it is switched off and on again.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

class BurstEffect : public Behaviour {
public:
    float duration = 0.8f;  // seconds of real time, so it also plays while the game is paused
    float fromScale = 0.5f, toScale = 1.4f;

    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    float elapsed = 0.0f;
    float baseAlpha = -1.0f;
};
