// Objects that switch themselves off; see the header.
#include "scenery/DeactivateAfterTime.h"

#include "platform/core/GameObject.h"

void DeactivateAfterTime::OnEnable()
{
    // Switching off cancels the call, so every activation gets its own full time.
    Invoke(time, [this] { gameObject().SetActive(false); });
}
