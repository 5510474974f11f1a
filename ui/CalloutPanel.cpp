// The hint bubble.
#include "ui/CalloutPanel.h"

#include "ui/Widgets.h"

#include <algorithm>

// Shows a hint bubble for a given time and places it by the canvas shape. Show activates the
// content, lays it out and schedules Hide; Update repeats the layout while the bubble is visible.
// Build creates the panel with its bubble hidden.
CalloutPanel* CalloutPanel::Instance() { return Widgets::FindInstance(instance, "CalloutPanel"); }

void CalloutPanel::Awake() { instance = this; }
void CalloutPanel::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void CalloutPanel::Update() { LayOut(); }

void CalloutPanel::LayOut()
{
    GameObject* bubble = content.Get();
    if (bubble == nullptr || !bubble->activeSelf())
        return;
    // The panel fills the canvas: its size is the screen in canvas units.
    const Rect area = static_cast<RectTransform&>(transform()).rect();
    auto& rt = static_cast<RectTransform&>(bubble->transform());
    constexpr float margin = 60.0f, fullWidth = 900.0f, narrowest = 480.0f;
    // A wide screen's camera fits the planet to the height: about a centred square.
    const float beside = (area.width - area.height) * 0.5f - 2.0f * margin;
    // The room is half of what the width exceeds the height by, less two margins. At 2400 by 1080
    // it is 660 - 120 = 540: the bubble is 540 wide, 240 high for the wrapped text, and centred at
    // x = 330. At 1920 by 1080 only 300 remain, so the bubble goes to the bottom centre.
    if (beside >= narrowest) {
        const float width = std::min(fullWidth, beside);
        const float height = width < fullWidth ? 240.0f : 150.0f;
        rt.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rt.SetSizeDelta({width, height});
        rt.SetAnchoredPosition({margin + width * 0.5f, 300.0f});
    } else {
        rt.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        rt.SetSizeDelta({fullWidth, 150.0f});
        rt.SetAnchoredPosition({0.0f, 300.0f});
    }
}

void CalloutPanel::Show(float time)
{
    // Drops the Hide scheduled by an earlier Show, which would otherwise cut the new hint short.
    CancelInvoke();
    if (GameObject* c = content.Get())
        c->SetActive(true);
    // LayOut skips an inactive bubble, so this must follow the activation; it places the bubble
    // without waiting for the next Update.
    LayOut();
    Invoke(time, [this] { Hide(); });
}

void CalloutPanel::Show(const std::string& text, float time)
{
    if (Text* t = message.Get())
        t->text = text;
    Show(time);
}

void CalloutPanel::Hide()
{
    if (GameObject* c = content.Get())
        c->SetActive(false);
}

CalloutPanel& CalloutPanel::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& root = Fill("CalloutPanel", canvas);
    CalloutPanel& panel = root.AddComponent<CalloutPanel>();
    GameObject& bubble = Box("Content", &root.transform(), {0.5f, 0.0f}, {0.0f, 300.0f}, {900.0f, 150.0f});
    Card(bubble, UiPalette::card, 50.0f);
    GameObject& icon = Box("Icon", &bubble.transform(), {0.0f, 0.5f}, {80.0f, 0.0f}, {80.0f, 80.0f});
    AddImage(icon, Sprite::Icon(IconKind::Star), UiPalette::gold);
    GameObject& text = Fill("Message", &bubble.transform());
    Rt(text).SetOffsetMin({140.0f, 0.0f});
    Rt(text).SetOffsetMax({-30.0f, 0.0f});
    panel.message = &AddText(text, "", 40, TextAnchor::MiddleLeft, UiPalette::ink);
    panel.content = &bubble;
    bubble.SetActive(false);
    return panel;
}
