// InputQueue: the host's raw input events, applied to Input once per frame. Events are applied in
// arrival order, but one that would end a press, key or touch begun in the same frame waits for
// the next frame (together with everything after it), so the game always sees a Began (or a
// button-down) frame before the matching Ended (button-up) frame, however quick the tap.
//
// Pointer model, as the game expects of a desktop: the mouse is the mouse (button 0 primary),
// touchCount stays 0 for mouse input. A touch screen's first finger also holds the primary
// button and moves the pointer while it is down, as phones report it. With `twoFingerTurn` on, a
// right-button drag also plays a two-finger turn: two synthetic touches (fingers 1000 and 1001)
// 80 px either side of the press point that rotate about it as the mouse moves sideways, for the
// game's two-finger gesture (the first of them holding the primary button, like any first finger).
#pragma once
#include "platform/input/Input.h"

#include <deque>

class InputQueue {
public:
    static constexpr int turnFingerA = 1000;
    static constexpr int turnFingerB = 1001;
    static constexpr float turnRadius = 80.0f;  // pixels from the press point
    static constexpr float turnPixelsPerRadian = 120.0f;

    bool twoFingerTurn = true;

    void MouseMove(const Vector2& position);
    void MouseButton(int button, bool down, const Vector2& position);
    void Scroll(const Vector2& delta);
    void Key(KeyCode key, bool down);
    void TouchDown(int fingerId, const Vector2& position);
    void TouchMove(int fingerId, const Vector2& position);
    void TouchUp(int fingerId, const Vector2& position, bool canceled = false);

    // Starts the frame's input (Input::BeginFrame) and applies what may be applied this frame.
    void ApplyFrame();
    size_t pending() const { return events.size(); }
    void Clear();

private:
    enum class Kind { MouseMove, MouseButton, Scroll, Key, TouchDown, TouchMove, TouchUp, TouchCancel };
    struct Event {
        Kind kind;
        int id = 0;  // button, finger
        bool down = false;
        Vector2 position{0.0f};
        KeyCode key = KeyCode::None;
    };
    void TurnTouches(const Vector2& mouse, bool begin);

    std::deque<Event> events;
    bool turning = false;
    Vector2 turnPivot{0.0f};
    int primaryFinger = -1;  // the touch that holds the primary button, -1 when none
};
