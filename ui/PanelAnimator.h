// PanelAnimator: the motion of a panel or widget answering the triggers "Show", "Hide" and
// "Celebrate": a card slides up into place and fades in over a quarter second, slides down and
// hides, or pops. It runs on real time, so a panel that pauses the game still moves.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <functional>
#include <string>

class PanelAnimator : public Behaviour {
public:
    // What moves: this object's first child when unset (the panel's card).
    Ref<GameObject> body;
    float duration = 0.25f;
    float slide = 160.0f;  // canvas units the card travels
    // Run when a "Celebrate" pop peaks (a medal shows, its sound plays).
    std::function<void()> onCelebrate;

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string&) {}
    bool isShown() const { return shown; }
    // False when a trigger was fired but its motion has not ended.
    bool isSettled() const { return t >= 1.0f; }

    void Update() override;

private:
    GameObject* Body() const;
    void Apply(float k);

    std::string motion;
    float t = 1.0f;
    bool shown = false;
    bool celebrated = false;
    Vector2 restPosition{0.0f};
    bool restKnown = false;
};
