// AddProps: one draw over the templates and the empty choices.
#include "mechanics/AddProps.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"

void AddProps::Start()
{
    if (ChangeToAddNothing)
        nothing = 1;
    // Empty choices follow the templates in the draw: three props and nothing = 1 give 0 to 3, and
    // a 3 places nothing.
    const int choices = nothing + static_cast<int>(props.size());
    if (choices <= 0)
        return;
    const int r = Random::Range(0, choices);  // whole numbers 0 .. choices - 1
    if (r >= static_cast<int>(props.size()))
        return;
    GameObject* prop = Templates::Instantiate(props[static_cast<size_t>(r)], transform().position(), transform().rotation());
    // A failed instantiate leaves placed empty, just as an empty draw does.
    if (prop == nullptr)
        return;
    prop->transform().SetParent(&transform(), true);
    placed = props[static_cast<size_t>(r)];
}
