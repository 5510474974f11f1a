// Objects hidden in AR; see the header.
#include "mixedreality/ArDeactivateObject.h"

#include "play/PlayerInput.h"

void ArDeactivateObject::Start()
{
    if (PlayerInput* input = PlayerInput::instance.Get())
        input->AddArDeactivateObject(gameObject());
}
