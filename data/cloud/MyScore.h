// The player's own best result on the level panels: twist count and time (mm:ss), highlighted
// when it is a new best. Takes the stored (negated) or the positive form of a result.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class MyScore : public Behaviour {
public:
    Ref<Text> twsistScore;
    Ref<Text> timeScore;
    Ref<GameObject> content;
    Ref<Image> bg;
    // The new-best effect (the blinking highlight), shown only for a new best.
    Ref<GameObject> blink;
    Color newHighscoreColor{1.0f, 0.78f, 0.22f, 1.0f};

    void DisplayScore(int score, bool newHighscore);
    void Hide();

    // "02:05" for 125 seconds.
    static std::string TimeText(int seconds);
};
