// ExperienceBar: the pill that shows the player's level and experience. It jumps to a total, or
// counts up a gain one point at a time with its sound, bursting its badge on each level-up and
// presenting the item that level unlocked.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class ExperienceBar : public Behaviour {
public:
    Ref<Image> fillMask;
    Ref<Text> level;
    Ref<Text> currentProgress;
    Ref<GameObject> effectLevelUp;
    int target = 0;
    int amountDone = 0;
    bool fadeBarRoutineRunning = false;
    // How long a level-up's unlocked item waits after the bar has stopped counting: the level
    // badge's burst and the medals' celebrations end first, so the popup covers neither halfway.
    float unlockDelay = 1.0f;

    void SetupBarPrevVal(int prevVal);
    void SetupBarCurrentState();
    void ExperienceGained(int amount);

    // Level, threshold and previous threshold through the experience manager, or its default
    // table when the level runs without one.
    static int LevelOf(int exp);
    static int TargetOf(int lvl);
    static int PrevTargetOf(int lvl);

    static ExperienceBar& Build(Transform* parent, Vector2 anchor, Vector2 position, float width);

private:
    void Show(int shown, int lvl, int prev);
    Routine CountUp(int start);
    // The oldest item the experience manager unlocked, on the unlock popup.
    static void ShowUnlockedItem();
};
