// BaseInputModule: the pointer rules shared by every input module.
#include "platform/ui/BaseInputModule.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"

#include <algorithm>

// Turns a pointer's position and button changes into enter, exit, press, click, drag and drop
// events on game objects. ProcessPointer drives a frame: a raycast finds the object under the
// pointer, then press, hover, drag and release are handled in that order. What must last between
// frames is kept in one PointerEventData per pointer id. Objects in it are held through Ref and
// fetched again with Get, since they can die between or during events. The event system is looked
// up on the module's own object.
EventSystem* BaseInputModule::eventSystem() const { return gameObject().GetComponent<EventSystem>(); }

const PointerEventData* BaseInputModule::GetPointerData(int pointerId) const
{
    auto it = pointers.find(pointerId);
    return it != pointers.end() ? &it->second : nullptr;
}

PointerEventData& BaseInputModule::PointerData(int pointerId)
{
    // An existing entry is kept with its press and hover state; only a new one needs its id filled
    // in.
    auto [it, inserted] = pointers.try_emplace(pointerId);
    if (inserted)
        it->second.pointerId = pointerId;
    return it->second;
}

void BaseInputModule::RemovePointerData(int pointerId) { pointers.erase(pointerId); }

bool BaseInputModule::IsPointerOverGameObject(int pointerId) const
{
    const PointerEventData* data = GetPointerData(pointerId);
    // An unknown pointer and one whose target has died both count as over nothing.
    return data != nullptr && data->pointerEnter.Get() != nullptr;
}

RaycastResult BaseInputModule::RaycastPointer(PointerEventData& data)
{
    const EventSystem* system = eventSystem();
    if (system == nullptr)
        return {};
    auto hits = system->RaycastAll(data.position);
    // The first hit wins, so the order in which RaycastAll returns its hits decides who gets the
    // pointer.
    return hits.empty() ? RaycastResult{} : hits.front();
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget)
{
    // Drop objects that died since the last frame.
    std::erase_if(data.hovered, [](const Ref<GameObject>& r) { return r.Get() == nullptr; });
    GameObject* oldEnter = data.pointerEnter.Get();
    // With no new target, or with the old one gone, there is no path to compare, so everything
    // still hovered is told to exit. This reaches living ancestors of an object that was destroyed
    // under the pointer.
    if (newEnterTarget == nullptr || oldEnter == nullptr) {
        // A copy, because an exit handler may lead back here and change the list during the loop.
        const auto hovered = data.hovered;
        for (const Ref<GameObject>& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.clear();
        data.pointerEnter = nullptr;
        if (newEnterTarget == nullptr)
            return;
        oldEnter = nullptr;
    }
    // The pointer stayed on the same object, so nobody is told anything.
    if (oldEnter == newEnterTarget)
        return;
    // Exit from the old object up to (not including) the first ancestor both share; enter
    // from the new one up to that same ancestor.
    Transform* common = nullptr;
    // Climbs from the old object to the first one that is, or contains, the new target. Moving
    // from Panel/A/Icon to Panel/B finds Panel: Icon and A exit, B enters, and Panel hears
    // nothing. If the two share no ancestor, common stays null and both loops run up to the root.
    if (oldEnter != nullptr)
        for (Transform* t = &oldEnter->transform(); t != nullptr && common == nullptr; t = t->parent())
            if (newEnterTarget->transform().IsChildOf(*t) || &newEnterTarget->transform() == t)
                common = t;
    if (oldEnter != nullptr) {
        for (Transform* t = &oldEnter->transform(); t != nullptr && t != common; t = t->parent()) {
            GameObject* go = &t->gameObject();
            ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            // Removed once told, so a later full exit does not tell it a second time.
            std::erase_if(data.hovered, [go](const Ref<GameObject>& r) { return r.Get() == go; });
        }
    }
    // Set before the enter handlers run, so they already see the new target in the data.
    data.pointerEnter = newEnterTarget;
    for (Transform* t = &newEnterTarget->transform(); t != nullptr && t != common; t = t->parent()) {
        GameObject* go = &t->gameObject();
        ExecuteEvents::Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        // Each object on the entered path is recorded, which is what lets the branch for a missing
        // target find them all later.
        data.hovered.emplace_back(go);
    }
}

void BaseInputModule::ProcessPress(PointerEventData& data, GameObject* currentOver)
{
    data.eligibleForClick = true;
    // A press starts afresh: movement from before it must not count towards a drag, and
    // pressPosition becomes the point the drag threshold is measured from.
    data.delta = Vector2(0.0f);
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // ProcessPointer handles a press before hover, so the enter events are sent here to come ahead
    // of the pointer down.
    if (data.pointerEnter.Get() != currentOver)
        HandlePointerExitAndEnter(data, currentOver);

    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(currentOver, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // Without a down handler, whatever would take the click takes the press.
    if (pressed == nullptr)
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver);
    const float now = Time::unscaledTime;
    if (pressed != nullptr && pressed == data.pointerPress.Get() && now - data.clickTime < 0.3f)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = currentOver;

    // The drag target is settled at press time, but dragging stays false until ProcessDrag sees
    // enough movement. The object is told now, before any drag begins.
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOver);
    data.pointerDrag = drag;
    if (drag != nullptr)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void BaseInputModule::ProcessRelease(PointerEventData& data, GameObject* currentOver)
{
    GameObject* press = data.pointerPress.Get();
    // The up event goes to the object that took the press, wherever the pointer is now.
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Compares handlers, not the objects hit. Pressing a button and releasing over its label still
    // clicks if both lead to the button; releasing over another button gives the first its up
    // event and no click.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver);
    // A click needs the release over the object that took the press, with no drag between.
    if (press != nullptr && press == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    else if (data.pointerDrag.Get() != nullptr && data.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOver, [&](IDropHandler& h) { h.OnDrop(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    // Comes after any drop, and pointerDrag and dragging are cleared only afterwards, so the drop
    // and end-drag handlers can still see what was being dragged.
    if (GameObject* drag = data.pointerDrag.Get(); drag != nullptr && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag = nullptr;
}

void BaseInputModule::ProcessDrag(PointerEventData& data)
{
    GameObject* drag = data.pointerDrag.Get();
    const bool moving = data.delta.x != 0.0f || data.delta.y != 0.0f;
    // A pointer that holds still sends no drag events, even in the middle of a drag.
    if (drag == nullptr || !moving)
        return;
    if (!data.dragging) {
        const EventSystem* system = eventSystem();
        const float threshold = system != nullptr ? float(system->pixelDragThreshold) : 10.0f;
        // Measured from the press position, not per frame: with a threshold of 10, steps of 4
        // pixels in one direction give 4, 8, then 12, and the drag begins on the third.
        if (data.useDragThreshold && glm::length(data.position - data.pressPosition) < threshold)
            return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
        // A drag is never also a click, even on an object that takes both.
        data.eligibleForClick = false;
    }
    // Another object took the press: it hears the pointer go up now.
    if (GameObject* press = data.pointerPress.Get(); press != nullptr && press != data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        // Cleared so that the release does not send this object a second up event.
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Fetched again, because the handlers called above may have destroyed the object or cancelled
    // the pointer.
    if (GameObject* d = data.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
}

void BaseInputModule::ProcessPointer(PointerEventData& data, bool pressed, bool released, bool leavesOnRelease)
{
    // One raycast serves the whole frame, so press, hover and release all work with the same
    // object.
    data.pointerCurrentRaycast = RaycastPointer(data);
    GameObject* currentOver = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed)
        ProcessPress(data, currentOver);
    // A pointer that leaves on release, such as a touch, has had its hover updated by ProcessPress
    // in the frame it goes down.
    if (!leavesOnRelease || !pressed)
        HandlePointerExitAndEnter(data, currentOver);
    if (!released)
        ProcessDrag(data);
    if (released) {
        // The last movement is handled before the release, which clears pointerDrag. A drag can
        // thus still begin in the release frame and rule out the click.
        ProcessDrag(data);
        ProcessRelease(data, currentOver);
        // Such a pointer is nowhere once lifted, so everything it hovered is exited.
        if (leavesOnRelease)
            HandlePointerExitAndEnter(data, nullptr);
    }
}

void BaseInputModule::CancelPointer(PointerEventData& data)
{
    // Ends the interaction without a click or a drop: the pressed object gets its up event, and a
    // drag under way gets its end.
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (GameObject* drag = data.pointerDrag.Get(); drag != nullptr && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.eligibleForClick = false;
    data.dragging = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    // Comes last, when press and drag are already cleared, so the exit handlers see a pointer that
    // holds nothing.
    HandlePointerExitAndEnter(data, nullptr);
}

// Gives every known pointer its closing events, so that no object stays pressed, dragged or
// hovered while the module is off.
void BaseInputModule::OnDisable()
{
    // Entries stay: a handler may switch the module off while ProcessPointer still holds one.
    for (auto& [id, data] : pointers)
        CancelPointer(data);
}
