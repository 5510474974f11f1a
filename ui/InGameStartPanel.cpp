// The countdown badge.
#include "ui/InGameStartPanel.h"

#include "platform/time/Time.h"
#include "ui/Widgets.h"

#include <algorithm>

// Shows a countdown number in a centred badge that pops when the number changes. SetTime reveals
// the badge and starts the pop, Update lets it settle while the badge is visible, and Hide
// switches off only the badge, so the root keeps updating.
InGameStartPanel* InGameStartPanel::Instance() { return Widgets::FindInstance(instance, "InGameStartPanel"); }

void InGameStartPanel::Awake() { instance = this; }
void InGameStartPanel::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void InGameStartPanel::SetTime(int time)
{
    if (GameObject* c = content.Get())
        c->SetActive(true);
    if (Text* t = timerText.Get()) {
        const std::string shown = std::to_string(time);
        // Repeated calls with the same number do not restart the pop.
        if (t->text != shown)
            pop = 1.0f;
        t->text = shown;
    }
}

void InGameStartPanel::Update()
{
    GameObject* c = content.Get();
    if (c == nullptr || !c->activeSelf())
        return;
    // Falls from 1 to 0 in 0.3 seconds of unscaled time; halfway, the square gives a scale of 1 +
    // 0.25 * 0.25 = 1.0625.
    pop = std::max(0.0f, pop - Time::unscaledDeltaTime / 0.3f);
    const float s = 1.0f + 0.25f * pop * pop;
    c->transform().localScale = Vector3(s, s, 1.0f);
}

void InGameStartPanel::Hide()
{
    if (GameObject* c = content.Get())
        c->SetActive(false);
}

InGameStartPanel& InGameStartPanel::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& root = Fill("InGameStartPanel", canvas);
    InGameStartPanel& panel = root.AddComponent<InGameStartPanel>();
    GameObject& badge = Box("Content", &root.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 300.0f});
    Image& disc = AddImage(badge, Sprite::Circle(), Color(0.12f, 0.15f, 0.30f, 0.85f));
    disc.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f);
    disc.shadowSoftness = 30.0f;
    panel.timerText = &Label("Number", &badge.transform(), "", 170, TextAnchor::MiddleCenter, UiPalette::gold);
    panel.content = &badge;
    badge.SetActive(false);
    return panel;
}
