// A headless UI scene for the toolkit's tests: a screen of a chosen size, a canvas at one
// pixel per unit, and helpers to add rectangles, images and buttons and to press the mouse.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StandaloneInputModule.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineTest.h"

#include <string>

namespace support {

struct RectSpec {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
};

class UITest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Input::Reset();
        Screen::SetSize(400, 300);
    }
    void TearDown() override
    {
        Input::Reset();
        EngineTest::TearDown();
    }

    // A screen-space canvas with one unit per pixel.
    Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0)
    {
        GameObject& go = GameObject::Create(name);
        go.UseTransform<RectTransform>();
        Canvas& canvas = go.AddComponent<Canvas>();
        canvas.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        canvas.sortingOrder = sortingOrder;
        canvas.UpdateScreenRect();
        return canvas;
    }

    static RectTransform& MakeRect(const std::string& name, Transform& parent, const RectSpec& spec = {})
    {
        GameObject& go = GameObject::Create(name, &parent);
        RectTransform& rt = go.UseTransform<RectTransform>();
        rt.SetAnchors(spec.anchorMin, spec.anchorMax);
        rt.SetPivot(spec.pivot);
        rt.SetSizeDelta(spec.sizeDelta);
        rt.SetAnchoredPosition(spec.anchoredPosition);
        return rt;
    }

    static Image& MakeImage(const std::string& name, Transform& parent, const RectSpec& spec = {})
    {
        return MakeRect(name, parent, spec).gameObject().AddComponent<Image>();
    }

    static Button& MakeButton(const std::string& name, Transform& parent, const RectSpec& spec = {})
    {
        Image& image = MakeImage(name, parent, spec);
        return image.gameObject().AddComponent<Button>();
    }

    static EventSystem& MakeEventSystem()
    {
        GameObject& go = GameObject::Create("EventSystem");
        go.AddComponent<StandaloneInputModule>();
        return go.AddComponent<EventSystem>();
    }

    // The centre of a named object's rectangle on screen.
    static Vector2 CenterOf(const std::string& name)
    {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        if (go == nullptr)
            return Vector2(0.0f);
        const Rect r = dynamic_cast<RectTransform&>(go->transform()).WorldRect();
        return Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }

    // One frame with the mouse at `position`, its button down or up.
    static void MouseFrame(const Vector2& position, bool down)
    {
        Input::BeginFrame();
        Input::mousePosition = position;
        Input::SetMouseButton(0, down);
        Frame();
    }
    static void Tap(const Vector2& position)
    {
        MouseFrame(position, true);
        MouseFrame(position, false);
    }
};

}  // namespace support
