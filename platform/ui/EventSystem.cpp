// EventSystem: the current instance and its module.
#include "platform/ui/EventSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/UI.h"

// Chosen afresh on each call, so enabling or disabling a module takes effect at the next Process.
// Component order decides between several willing modules.
BaseInputModule* EventSystem::currentInputModule() const
{
    for (BaseInputModule* m : gameObject().GetComponents<BaseInputModule>())
        if (m->enabled() && m->IsModuleSupported() && m->ShouldActivateModule())
            return m;
    return nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPosition) const { return UI::Raycast(screenPosition); }

// Answers false when no module is willing to run, so callers need not check for one.
bool EventSystem::IsPointerOverGameObject(int pointerId) const
{
    const BaseInputModule* m = currentInputModule();
    return m != nullptr && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::OnEnable()
{
    UI::Install();
    // The first one enabled keeps the role; later ones leave it alone.
    if (current.Get() == nullptr)
        current = this;
}

void EventSystem::OnDisable()
{
    if (current.Get() == this) {
        // Cleared before the search, so `current` ends up null when no other active event system
        // exists.
        current = nullptr;
        // Hand over to another enabled event system, if the scene has one.
        for (EventSystem* other : FindObjectsOfType<EventSystem>())
            if (other != this && other->isActiveAndEnabled()) {
                current = other;
                break;
            }
    }
}

void EventSystem::Process()
{
    if (BaseInputModule* m = currentInputModule())
        m->Process();
}
