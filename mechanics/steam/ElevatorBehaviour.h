// ElevatorBehaviour: a hook on the elevator's animation states. Entering a state marked
// `triggerEnter` blocks the road (the rise has begun); leaving one marked `triggerExit` opens it
// again, which the elevator allows only once it is down.
#pragma once
#include "platform/anim/StateMachineBehaviour.h"

class ElevatorBehaviour : public StateMachineBehaviour {
public:
    bool triggerEnter = false;
    bool triggerExit = false;

    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};
