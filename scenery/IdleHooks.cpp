// The idle-picking hooks.
#include "scenery/IdleHooks.h"

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"

// Each hook acts once, on entering its state, and passes its choice on through animator
// parameters, which belong to the single animator even though the hook is shared.
void AnimationCountBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int)
{
    animator.SetInteger(parameterLoop, animator.GetInteger(parameterLoop) - 1);
}

void MirrorAnimation::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int)
{
    // The upper bound is exclusive, so this draws 0 or 1.
    if (Random::Range(0, 2) == 0)
        animator.SetBool("Mirror", true);
}

void PlantsFlowerAnimBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int)
{
    if (stateIDs.empty()) {
        animator.SetInteger("idleAnim", 0);
        return;
    }
    const int a = Random::Range(0, static_cast<int>(stateIDs.size()));
    animator.SetInteger(parameterName, stateIDs[static_cast<size_t>(a)]);
    // This tests the drawn index, not the id: only the first entry gets a loop count, 3, 4 or 5
    // with the default bounds.
    if (a == 0) {
        idleLoops = Random::Range(idleLoopsMin, idleLoopsMax);
        animator.SetInteger(parameterLoop, idleLoops);
    }
}

void RandomAnimBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int)
{
    animator.SetInteger(
        parameterName, stateIDs.empty() ? 0 : stateIDs[static_cast<size_t>(Random::Range(0, static_cast<int>(stateIDs.size())))]);
}
