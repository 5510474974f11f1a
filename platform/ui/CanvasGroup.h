// CanvasGroup: fades, disables or makes click-through a whole UI subtree at once (panels
// sliding in and out fade their group and stop taking taps while hidden).
#pragma once
#include "platform/core/Behaviour.h"

class GameObject;

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the effect of groups further up.
    bool ignoreParentGroups = false;

    // The combined effect of the enabled groups on `go` and its ancestors.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& go);
};
