// InputQueue: per-frame application of host input with the one-frame hold for quick taps.
#include "platform/host/InputQueue.h"

#include <cmath>
#include <set>

// Queues the host's input as it arrives and hands it to Input once a frame, stopping early where
// one frame would otherwise both press and release the same thing. The public calls only append
// events; ApplyFrame is where Input changes. A right-button drag also appends touches for two
// synthetic fingers, which then follow the same path as real ones. The turn state is kept at
// queueing time, while the primary finger is chosen when events are applied.
void InputQueue::MouseMove(const Vector2& position)
{
    events.push_back({Kind::MouseMove, 0, false, position});
    if (turning)
        TurnTouches(position, false);
}

void InputQueue::MouseButton(int button, bool down, const Vector2& position)
{
    // The move goes first, so the pointer is already at the press point when the button changes.
    events.push_back({Kind::MouseMove, 0, false, position});
    events.push_back({Kind::MouseButton, button, down, position});
    if (!twoFingerTurn || button != 1)
        return;
    if (down && !turning) {
        turning = true;
        turnPivot = position;
        TurnTouches(position, true);
    } else if (!down && turning) {
        // The mouse may have moved since the last move event, so both fingers lift at the angle of
        // the release position.
        turning = false;
        const float angle = (position.x - turnPivot.x) / turnPixelsPerRadian;
        const Vector2 offset(std::cos(angle) * turnRadius, std::sin(angle) * turnRadius);
        events.push_back({Kind::TouchUp, turnFingerA, false, turnPivot - offset});
        events.push_back({Kind::TouchUp, turnFingerB, false, turnPivot + offset});
    }
}

// Sideways distance from the pivot sets the angle, and vertical movement has no effect. At the
// press the angle is 0, so the fingers start 80 px left and right of the pivot; 60 px to the right
// gives 0.5 radians, an offset of about (70, 38).
void InputQueue::TurnTouches(const Vector2& mouse, bool begin)
{
    const float angle = (mouse.x - turnPivot.x) / turnPixelsPerRadian;
    const Vector2 offset(std::cos(angle) * turnRadius, std::sin(angle) * turnRadius);
    const Kind kind = begin ? Kind::TouchDown : Kind::TouchMove;
    events.push_back({kind, turnFingerA, false, turnPivot - offset});
    events.push_back({kind, turnFingerB, false, turnPivot + offset});
}

void InputQueue::Scroll(const Vector2& delta) { events.push_back({Kind::Scroll, 0, false, delta}); }

void InputQueue::Key(KeyCode key, bool down) { events.push_back({Kind::Key, 0, down, Vector2(0.0f), key}); }

void InputQueue::TouchDown(int fingerId, const Vector2& position)
{
    events.push_back({Kind::TouchDown, fingerId, true, position});
}

void InputQueue::TouchMove(int fingerId, const Vector2& position)
{
    events.push_back({Kind::TouchMove, fingerId, false, position});
}

void InputQueue::TouchUp(int fingerId, const Vector2& position, bool canceled)
{
    events.push_back({canceled ? Kind::TouchCancel : Kind::TouchUp, fingerId, false, position});
}

// Ending the turn here also means that a later right-button release queues no lifts for fingers
// whose events were dropped.
void InputQueue::Clear()
{
    events.clear();
    turning = false;
    primaryFinger = -1;
}

void InputQueue::ApplyFrame()
{
    Input::BeginFrame();
    std::set<int> begunFingers, endedFingers, pressedButtons, releasedButtons;
    std::set<KeyCode> pressedKeys, releasedKeys;
    // Counts the events used up. For a quick tap queued as down, move, up, the first two are
    // applied and the up stays at the front; the next frame starts with empty sets, so it goes
    // through.
    size_t applied = 0;
    for (; applied < events.size(); ++applied) {
        const Event& e = events[applied];
        bool hold = false;
        switch (e.kind) {
        case Kind::MouseMove: Input::mousePosition = e.position; break;
        case Kind::MouseButton:
            if (e.down) {
                // The rule works both ways: a press also waits if the same button was released
                // this frame, so a fast double click keeps its gap.
                hold = releasedButtons.count(e.id) != 0;
                if (!hold) {
                    Input::SetMouseButton(e.id, true);
                    pressedButtons.insert(e.id);
                }
            } else {
                hold = pressedButtons.count(e.id) != 0;
                if (!hold) {
                    Input::SetMouseButton(e.id, false);
                    releasedButtons.insert(e.id);
                }
            }
            break;
        case Kind::Scroll: Input::mouseScrollDelta += e.position; break;
        case Kind::Key:
            if (e.down) {
                hold = releasedKeys.count(e.key) != 0;
                if (!hold) {
                    Input::SetKey(e.key, true);
                    pressedKeys.insert(e.key);
                }
            } else {
                hold = pressedKeys.count(e.key) != 0;
                if (!hold) {
                    Input::SetKey(e.key, false);
                    releasedKeys.insert(e.key);
                }
            }
            break;
        case Kind::TouchDown:
            hold = endedFingers.count(e.id) != 0;
            if (!hold) {
                Input::TouchDown(e.id, e.position);
                begunFingers.insert(e.id);
                // A touch screen's first finger is the primary button too (the game presses,
                // twists and drags with button 0), unless the mouse holds that button already.
                if (primaryFinger < 0 && Input::touchCount() == 1 && !Input::GetMouseButton(0) && releasedButtons.count(0) == 0) {
                    primaryFinger = e.id;
                    Input::mousePosition = e.position;
                    Input::SetMouseButton(0, true);
                    // Recorded like a mouse press, so a mouse release of button 0 later in this
                    // frame waits too.
                    pressedButtons.insert(0);
                }
            }
            break;
        case Kind::TouchMove:
            hold = endedFingers.count(e.id) != 0;
            if (!hold) {
                Input::TouchMove(e.id, e.position);
                if (e.id == primaryFinger)
                    Input::mousePosition = e.position;
            }
            break;
        case Kind::TouchUp:
        case Kind::TouchCancel:
            // The primary finger presses button 0 in the frame it lands, so holding back its lift
            // holds back the button's release as well.
            hold = begunFingers.count(e.id) != 0;
            if (!hold) {
                Input::TouchUp(e.id, e.position, e.kind == Kind::TouchCancel);
                endedFingers.insert(e.id);
                if (e.id == primaryFinger) {
                    primaryFinger = -1;
                    Input::mousePosition = e.position;
                    Input::SetMouseButton(0, false);
                    releasedButtons.insert(0);
                }
            }
            break;
        }
        if (hold)
            break;
    }
    // A held event leaves the loop before the count goes up, so it stays queued with everything
    // behind it, in order.
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(applied));
}
