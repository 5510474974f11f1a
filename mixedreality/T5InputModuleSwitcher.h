// T5InputModuleSwitcher: on a scene's menu event system, swaps the touch and mouse module for the
// wand's module in glasses mode and back.
#pragma once
#include "mixedreality/T5Input.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/StandaloneInputModule.h"

class T5InputModuleSwitcher : public Behaviour {
public:
    static inline Ref<T5InputModuleSwitcher> instance;

    Ref<StandaloneInputModule> defaultModule;
    Ref<T5Input> t5Module;

    static T5InputModuleSwitcher* Instance();
    void Awake() override;
    void SwitchToT5Mode();
    void SwitchToNormalMode();
    // The switcher with a wand module beside the event system's standard one (off until
    // glasses mode turns it on).
    static T5InputModuleSwitcher& AddTo(GameObject& eventSystem);
};
