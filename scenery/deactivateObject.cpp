// Objects switched off by their animation; see the header.
#include "scenery/deactivateObject.h"

#include "platform/core/GameObject.h"

void deactivateObject::Awake()
{
    HandleMessage("dactivate", [this] { dactivate(); });
}

void deactivateObject::dactivate() { gameObject().SetActive(false); }
