// ElevatorBehaviour: animation states to road blocks.
#include "mechanics/steam/ElevatorBehaviour.h"

#include "mechanics/steam/SteamElevator.h"
#include "platform/anim/Animator.h"

// Passes animation state changes to the SteamElevator on the animator's own object, raising its
// blockade on entry and asking to lift it on exit. Each direction acts only in states whose flag
// is set.
void ElevatorBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int)
{
    if (!triggerEnter)
        return;
    if (SteamElevator* elevator = animator.GetComponent<SteamElevator>())
        elevator->TriggerBlockade(true);
}

void ElevatorBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int)
{
    if (!triggerExit)
        return;
    if (SteamElevator* elevator = animator.GetComponent<SteamElevator>())
        elevator->TriggerBlockade(false);
}
