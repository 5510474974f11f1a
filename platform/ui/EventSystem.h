// EventSystem: routes pointers to the UI. Each frame (in the engine's LateFrame phase) the
// active input module on this object reads its pointers and ray-casts the UI under each one,
// topmost first. One event system is `current`; a second one stays idle.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/EventHandlers.h"

#include <vector>

class BaseInputModule;

class EventSystem : public Behaviour {
public:
    static inline Ref<EventSystem> current;

    // Pixels a pointer must travel before a press turns into a drag.
    int pixelDragThreshold = 10;

    // The module that runs: the first enabled, supported module on this object that wants to.
    BaseInputModule* currentInputModule() const;

    // Everything under a screen point that takes pointer events, topmost first.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition) const;
    // True when the pointer (-1 the mouse, else a finger id) is over a UI object; game code asks
    // before treating a tap as a tap on the 3D scene.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    void OnEnable() override;
    void OnDisable() override;

    // Runs the current module once. The UI's frame system calls it.
    void Process();
};
