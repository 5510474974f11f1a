// TutorialHintText: the words of a tutorial step. The step shows its marker on a tile; this,
// on the marker, puts the step's sentence in the level's callout bubble while the marker is up,
// so a first-time player reads what to do as well as where.
#pragma once
#include "platform/core/Behaviour.h"

#include <string>

class TutorialHintText : public Behaviour {
public:
    static constexpr float seconds = 4.0f;
    std::string text;

    void OnEnable() override;
};
