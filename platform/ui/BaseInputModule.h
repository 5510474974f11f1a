// BaseInputModule: where pointers come from. A module turns its device into pointer presses,
// moves and releases and hands them to ProcessPointer, which runs the shared rules (enter and
// exit, down, up, click, drag with a threshold, drop). The touch/mouse module is
// StandaloneInputModule; a module for the glasses' wand plugs in the same way.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/EventHandlers.h"

#include <map>

class EventSystem;

class BaseInputModule : public Behaviour {
public:
    virtual void Process() = 0;
    virtual bool IsModuleSupported() const { return true; }
    virtual bool ShouldActivateModule() const { return true; }
    bool IsPointerOverGameObject(int pointerId) const;

    EventSystem* eventSystem() const;
    // The pointer's state, if it is known to this module.
    const PointerEventData* GetPointerData(int pointerId) const;

    void OnDisable() override;

protected:
    PointerEventData& PointerData(int pointerId);
    void RemovePointerData(int pointerId);
    // What the pointer is over; by default the UI under its screen position. A wand module
    // casts its own ray instead.
    virtual RaycastResult RaycastPointer(PointerEventData& data);
    // One frame of one pointer: position and delta already set on `data`.
    void ProcessPointer(PointerEventData& data, bool pressed, bool released, bool leavesOnRelease);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget);
    // Releases whatever a pointer holds (a module switched off mid-press).
    void CancelPointer(PointerEventData& data);

private:
    void ProcessPress(PointerEventData& data, GameObject* currentOver);
    void ProcessRelease(PointerEventData& data, GameObject* currentOver);
    void ProcessDrag(PointerEventData& data);

    std::map<int, PointerEventData> pointers;
};
