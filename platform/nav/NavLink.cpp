// NavLink: whether an explicit link is usable.
#include "platform/nav/NavLink.h"

#include "platform/core/GameObject.h"

void NavLink::SetEnabled(bool value) { enabledSelf = value; }

bool NavLink::IsLive() const
{
    return enabledSelf && activated && !IsDestroyPending() && gameObject().activeInHierarchy() &&
           startTransform.Get() != nullptr && endTransform.Get() != nullptr;
}
