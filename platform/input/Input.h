// Input state for the current frame: touches with finger ids and phases, the mouse, keys, the
// gyroscope, the screen's size and safe area. The host feeds it before each frame (SDL events, or
// a test's scripted gestures); game code reads it. Screen points are in pixels, origin at the
// bottom left, y up.
#pragma once
#include "platform/core/Math.h"

#include <string>
#include <vector>

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class KeyCode {
    None,
    Escape,
    Space,
    Return,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

struct Input {
    // --- what game code reads -----------------------------------------------------------------
    static int touchCount() { return static_cast<int>(touches.size()); }
    static const Touch& GetTouch(int index) { return touches.at(static_cast<size_t>(index)); }
    static bool touchSupported;
    // Mouse buttons: 0 primary, 1 secondary (right), 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition;
    static Vector2 mouseScrollDelta;
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Radians per second about the device's x, y and z axes; zero on the desktop.
    static Vector3 gyroRotationRate;
    static bool gyroEnabled;

    // --- what the host writes -----------------------------------------------------------------
    // Starts a new frame: Began touches become Stationary, Ended ones disappear, per-frame
    // button and key edges clear.
    static void BeginFrame();
    static void SetMouseButton(int button, bool down);
    static void SetKey(KeyCode key, bool down);
    // A touch moved to `position` (Began when the finger is new, Moved otherwise).
    static void TouchDown(int fingerId, const Vector2& position);
    static void TouchMove(int fingerId, const Vector2& position);
    static void TouchUp(int fingerId, const Vector2& position, bool canceled = false);
    static void Reset();

    static std::vector<Touch> touches;
};

// The screen the game draws to.
struct Screen {
    static int width;
    static int height;
    static float dpi;
    // The part of the screen not covered by notches or rounded corners; the whole window here.
    static Rect safeArea;
    static void SetSize(int w, int h);
};
