// ShipEventTrigger: forwards the launch animation's events.
#include "play/ShipEventTrigger.h"

#include "platform/core/GameObject.h"
#include "play/ShipControl.h"

void ShipEventTrigger::Awake()
{
    HandleMessage("ActivateFlames", [this] { ActivateFlames(); });
    HandleMessage("ActivateSmoke", [this] { ActivateSmoke(); });
}

void ShipEventTrigger::ActivateFlames()
{
    // Looked up at each event rather than kept, because Ship may replace the model under its
    // placement while waking. Without a ShipControl below this object the event does nothing.
    if (ShipControl* control = gameObject().GetComponentInChildren<ShipControl>(true))
        control->ActivateFlames();
}

void ShipEventTrigger::ActivateSmoke()
{
    // Found afresh, as for the flames.
    if (ShipControl* control = gameObject().GetComponentInChildren<ShipControl>(true))
        control->ActivateSmoke();
}
