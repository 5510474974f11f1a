// The input module switcher; see the header.
#include "mixedreality/T5InputModuleSwitcher.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

// Chooses which of two input modules on an event system is enabled. Awake finds both on its own
// object, and each switch disables one before enabling the other so that they are not on together.
// A missing module is skipped.
T5InputModuleSwitcher* T5InputModuleSwitcher::Instance()
{
    if (T5InputModuleSwitcher* cached = instance.Get())
        return cached;
    instance = FindObjectOfType<T5InputModuleSwitcher>(true);
    return instance.Get();
}

void T5InputModuleSwitcher::Awake()
{
    defaultModule = GetComponent<StandaloneInputModule>();
    t5Module = GetComponent<T5Input>();
}

void T5InputModuleSwitcher::SwitchToT5Mode()
{
    if (StandaloneInputModule* standard = defaultModule.Get())
        standard->SetEnabled(false);
    if (T5Input* wand = t5Module.Get())
        wand->SetEnabled(true);
}

void T5InputModuleSwitcher::SwitchToNormalMode()
{
    if (T5Input* wand = t5Module.Get())
        wand->SetEnabled(false);
    if (StandaloneInputModule* standard = defaultModule.Get())
        standard->SetEnabled(true);
}

// The modules are added before the switcher, whose Awake looks them up. Only the standard module
// is tested for, so call this once per event system.
T5InputModuleSwitcher& T5InputModuleSwitcher::AddTo(GameObject& eventSystem)
{
    if (eventSystem.GetComponent<StandaloneInputModule>() == nullptr)
        eventSystem.AddComponent<StandaloneInputModule>();
    eventSystem.AddComponent<T5Input>().SetEnabled(false);
    return eventSystem.AddComponent<T5InputModuleSwitcher>();
}
