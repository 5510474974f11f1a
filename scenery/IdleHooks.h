// Animation-state hooks that pick idle animations at random: count down a loop counter
// (AnimationCountBehaviour), mirror half the time (MirrorAnimation), choose an idle and how many
// loops of it (PlantsFlowerAnimBehaviour), choose an idle (RandomAnimBehaviour). Shared by every
// animator of their controller, so they keep nothing of their own but their settings.
#pragma once
#include "platform/anim/StateMachineBehaviour.h"

#include <string>
#include <vector>

class AnimationCountBehaviour : public StateMachineBehaviour {
public:
    std::string parameterLoop = "loopAnim";
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

class MirrorAnimation : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

class PlantsFlowerAnimBehaviour : public StateMachineBehaviour {
public:
    std::string parameterName = "idleAnim";
    std::vector<int> stateIDs{0, 1, 2};
    std::string parameterLoop = "loopAnim";
    int idleLoopsMin = 3, idleLoopsMax = 6;
    int idleLoops = 0;
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

class RandomAnimBehaviour : public StateMachineBehaviour {
public:
    std::string parameterName = "idleAnim";
    std::vector<int> stateIDs{0, 1, 2, 3};
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};
