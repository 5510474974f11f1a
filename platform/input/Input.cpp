// Input: per-frame edges of buttons, keys and touches.
#include "platform/input/Input.h"

#include <algorithm>
#include <map>

namespace {
// Turns the host's raw events into per-frame state by remembering which buttons, keys and fingers
// are down and marking what changed. Each frame needs BeginFrame first, which drops the last
// frame's edges and finished touches, then the Set and Touch calls, and then the game's reads.
// Calling BeginFrame after the events would wipe the presses before the game sees them. All state
// is static, so there is one input and one screen for the whole program.
struct ButtonState {
    bool down = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};
ButtonState mouse[3];
std::map<KeyCode, ButtonState>& Keys()
{
    static std::map<KeyCode, ButtonState> keys;
    return keys;
}
// Buttons outside 0 to 2 give null, which the readers take as "not pressed" and SetMouseButton
// ignores.
ButtonState* Mouse(int button) { return button >= 0 && button < 3 ? &mouse[button] : nullptr; }
// Only a change makes an edge, so a repeated key-down event is no second press. A press and
// release within one frame leave both edges set with `down` false, so a quick click isn't missed.
void Set(ButtonState& s, bool down)
{
    if (down && !s.down)
        s.pressedThisFrame = true;
    if (!down && s.down)
        s.releasedThisFrame = true;
    s.down = down;
}
}  // namespace

std::vector<Touch> Input::touches;
bool Input::touchSupported = true;
Vector2 Input::mousePosition{0.0f};
Vector2 Input::mouseScrollDelta{0.0f};
Vector3 Input::gyroRotationRate{0.0f};
bool Input::gyroEnabled = false;

int Screen::width = 540;
int Screen::height = 960;
float Screen::dpi = 160.0f;
Rect Screen::safeArea{0, 0, 540, 960};

void Screen::SetSize(int w, int h)
{
    width = w;
    height = h;
    safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
}

bool Input::GetMouseButton(int button)
{
    const ButtonState* s = Mouse(button);
    return s != nullptr && s->down;
}
bool Input::GetMouseButtonDown(int button)
{
    const ButtonState* s = Mouse(button);
    return s != nullptr && s->pressedThisFrame;
}
bool Input::GetMouseButtonUp(int button)
{
    const ButtonState* s = Mouse(button);
    return s != nullptr && s->releasedThisFrame;
}
bool Input::GetKey(KeyCode key)
{
    // Looks the key up without adding it: a key that was never set simply reads as up.
    auto it = Keys().find(key);
    return it != Keys().end() && it->second.down;
}
bool Input::GetKeyDown(KeyCode key)
{
    auto it = Keys().find(key);
    return it != Keys().end() && it->second.pressedThisFrame;
}
bool Input::GetKeyUp(KeyCode key)
{
    auto it = Keys().find(key);
    return it != Keys().end() && it->second.releasedThisFrame;
}

void Input::BeginFrame()
{
    for (ButtonState& s : mouse)
        s.pressedThisFrame = s.releasedThisFrame = false;
    for (auto& [key, s] : Keys())
        s.pressedThisFrame = s.releasedThisFrame = false;
    mouseScrollDelta = Vector2(0.0f);
    // Finished touches go before the rest are reset, so the game can see an Ended or Canceled
    // touch until the next frame begins.
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
}

void Input::SetMouseButton(int button, bool down)
{
    if (ButtonState* s = Mouse(button))
        Set(*s, down);
}

void Input::SetKey(KeyCode key, bool down) { Set(Keys()[key], down); }

void Input::TouchDown(int fingerId, const Vector2& position)
{
    for (Touch& t : touches) {
        if (t.fingerId == fingerId) {
            // A finger already in the list is moved instead of added, which keeps one entry per
            // finger id.
            TouchMove(fingerId, position);
            return;
        }
    }
    touches.push_back({fingerId, position, Vector2(0.0f), TouchPhase::Began, 1});
}

void Input::TouchMove(int fingerId, const Vector2& position)
{
    for (Touch& t : touches) {
        if (t.fingerId != fingerId)
            continue;
        // Adds up over the frame: moves from 10 to 13 and then to 18 give 3 + 5 = 8.
        t.deltaPosition += position - t.position;
        t.position = position;
        // A touch that began this frame stays Began: the game must see the press.
        if (t.phase != TouchPhase::Began)
            t.phase = TouchPhase::Moved;
        return;
    }
}

void Input::TouchUp(int fingerId, const Vector2& position, bool canceled)
{
    for (Touch& t : touches) {
        if (t.fingerId != fingerId)
            continue;
        t.deltaPosition += position - t.position;
        t.position = position;
        t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        return;
    }
}

void Input::Reset()
{
    touches.clear();
    for (ButtonState& s : mouse)
        s = {};
    Keys().clear();
    mousePosition = Vector2(0.0f);
    mouseScrollDelta = Vector2(0.0f);
    gyroRotationRate = Vector3(0.0f);
}
