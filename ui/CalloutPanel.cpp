// The hint bubble.
#include "ui/CalloutPanel.h"

#include "ui/Widgets.h"

CalloutPanel* CalloutPanel::Instance() { return Widgets::FindInstance(instance, "CalloutPanel"); }

void CalloutPanel::Awake() { instance = this; }
void CalloutPanel::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void CalloutPanel::Show(float time)
{
    CancelInvoke();
    if (GameObject* c = content.Get())
        c->SetActive(true);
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
