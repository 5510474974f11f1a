// StandaloneInputModule: reading Input into pointer frames.
#include "platform/ui/StandaloneInputModule.h"

#include "platform/input/Input.h"
#include "platform/ui/ExecuteEvents.h"

#include <vector>

void StandaloneInputModule::Process()
{
    if (Input::touchCount() > 0) {
        // Copied: a handler may feed Input (tests, the wand simulation) while we run.
        const std::vector<Touch> touches = Input::touches;
        for (const Touch& touch : touches) {
            PointerEventData& data = PointerData(touch.fingerId);
            const bool pressed = touch.phase == TouchPhase::Began;
            const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
            data.delta = pressed ? Vector2(0.0f) : touch.position - data.position;
            data.position = touch.position;
            ProcessPointer(data, pressed, released, true);
            if (released)
                RemovePointerData(touch.fingerId);
        }
        return;
    }
    PointerEventData& data = PointerData(-1);
    const Vector2 position = Input::mousePosition;
    data.delta = mouseSeen ? position - lastMousePosition : Vector2(0.0f);
    data.position = position;
    lastMousePosition = position;
    mouseSeen = true;
    ProcessPointer(data, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
    if (Input::mouseScrollDelta.x != 0.0f || Input::mouseScrollDelta.y != 0.0f) {
        data.scrollDelta = Input::mouseScrollDelta;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                        [&](IScrollHandler& h) { h.OnScroll(data); });
        data.scrollDelta = Vector2(0.0f);
    }
}
