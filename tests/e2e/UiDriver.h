// UiDriver: a player's finger for whole-game runs. It finds interface elements by name among
// the active objects and presses them the way a player does — finger down and up inside the
// element's screen rectangle — one frame at a time on a fixed clock.
#pragma once
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <string>

namespace e2e {

class UiDriver {
public:
    float frameSeconds = 1.0f / 60.0f;
    // Runs each frame before the engine ticks (a host's own frame, a screenshot).
    std::function<void()> tick = [this] { Engine::Tick(frameSeconds); };

    // The active object `name`, searched in every loaded scene; null when none.
    static GameObject* Find(const std::string& name)
    {
        GameObject* found = nullptr;
        for (Scene* scene : LoadedScenes()) {
            scene->Visit(false, [&](const GameObject& go) {
                if (go.name == name) {
                    found = const_cast<GameObject*>(&go);
                    return false;
                }
                return true;
            });
            if (found != nullptr)
                break;
        }
        return found;
    }
    // The centre of an element's rectangle on the screen (pixels, origin bottom left).
    static Vector2 CenterOf(const GameObject& go)
    {
        const auto* rt = dynamic_cast<const RectTransform*>(&go.transform());
        if (rt == nullptr)
            return Vector2(-1.0f);
        const Rect r = rt->WorldRect();
        return Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    static bool OnScreen(const GameObject& go)
    {
        const Vector2 c = CenterOf(go);
        return c.x >= 0.0f && c.y >= 0.0f && c.x < static_cast<float>(Screen::width) && c.y < static_cast<float>(Screen::height);
    }

    void Frame()
    {
        Input::BeginFrame();
        if (fingerDown)
            Input::TouchMove(0, finger);
        Input::mousePosition = finger;
        tick();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Frames until `done` holds; false after `seconds` of frames without it.
    bool RunUntil(const std::function<bool()>& done, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += frameSeconds) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    void Down(const Vector2& at)
    {
        finger = at;
        fingerDown = true;
        Input::BeginFrame();
        Input::TouchDown(0, at);
        Input::mousePosition = at;
        Input::SetMouseButton(0, true);
        tick();
    }
    void Up()
    {
        fingerDown = false;
        Input::BeginFrame();
        Input::TouchUp(0, finger);
        Input::SetMouseButton(0, false);
        tick();
    }
    // Presses the element `name`: an error text when it is not there or not on the screen.
    std::string Tap(const std::string& name)
    {
        GameObject* go = Find(name);
        if (go == nullptr)
            return "no active element named \"" + name + "\"";
        if (!OnScreen(*go))
            return "\"" + name + "\" is off the screen";
        Down(CenterOf(*go));
        Frame();
        Up();
        Frame();
        return "";
    }
    // Drags the finger from `from` to `to` in steps (the carousel, page swipes).
    void Drag(const Vector2& from, const Vector2& to, int steps = 12)
    {
        Down(from);
        for (int i = 1; i <= steps; ++i) {
            finger = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            Frame();
        }
        Up();
    }

private:
    Vector2 finger{0.0f};
    bool fingerDown = false;
};

}  // namespace e2e
