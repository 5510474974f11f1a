// One step of a level's scripted tutorial: the gesture it waits for (a tap on one object, one of
// a few swipes, a drag, or nothing the player can do), the hint objects shown meanwhile and the
// delay before the step's hints appear.
#pragma once
#include "platform/core/GameObject.h"

#include <vector>

enum class userInputType { click = 0, swipe = 1, move = 2, display = 3 };

struct StartEndTutorial {
    Ref<GameObject> startObject;
    Ref<GameObject> endObject;
};

struct PlayerInputDataTutorial {
    Ref<GameObject> clickObject;
    std::vector<StartEndTutorial> swipeObjects;
    std::vector<Ref<GameObject>> objectsToDisplay;
    userInputType inputType = userInputType::click;
    int startDelaySeconds = 0;
};
