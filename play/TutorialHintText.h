// TutorialHintText: the words of a tutorial step. The step shows its hand and marker on the
// planet; this, on the marker, puts the step's sentence in the level's callout bubble for as
// long as the step waits, so a first-time player reads what to do as well as where. The words
// come back when the player tries another gesture, and stay a moment after the step is done.
#pragma once
#include "platform/core/Behaviour.h"

#include <string>

class TutorialHintText : public Behaviour {
public:
    // Shown until the step's gesture is done (the bubble's own timer is only a backstop).
    static constexpr float untilDone = 3600.0f;
    // How long the words stay once the step is done, unless the next step's replace them.
    static constexpr float afterDone = 1.0f;
    std::string text;

    void OnEnable() override;
    // The player tried another gesture: the words again.
    void Remind();
    // The step is done: the bubble closes shortly.
    void Done();

private:
    void Show(float seconds);
};
