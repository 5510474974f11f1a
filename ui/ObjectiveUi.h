// ObjectiveUi: one objective line — what to do, how far along, the reward — used by the
// objective list and by the end-of-level panel's completed-objectives section.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/Objective.h"

class ObjectiveUi : public Behaviour {
public:
    Ref<Text> des;
    Ref<Text> currentProgress;
    Ref<Text> rewardT;
    Ref<GameObject> reward;
    Ref<Image> fillMask;
    int amountDone = 0;
    int target = 0;

    void SetupObjective(const Objective& objective, bool rewardDisplay);

    // A line filling `parent`.
    static ObjectiveUi& Build(Transform* parent);
};
