// StateMachineBehaviour: a hook attached to an animator state, told when the state is entered
// (the frame its transition begins), updated and exited (the frame the transition away ends).
// One instance belongs to the controller and is shared by every animator using it: keep
// per-object state on the animator's object, not here.
#pragma once
#include <string>

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // `animator` is a borrow for the call.
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};
