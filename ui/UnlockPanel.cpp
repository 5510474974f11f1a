// The unlock presentation.
#include "ui/UnlockPanel.h"

#include "ui/PanelAnimator.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

// Presents one unlocked item and hands control back to the caller when the player continues. Build
// makes the object tree with its content switched off; ShowPanel fills it, starts the entrance and
// times two sounds and the continue button; that button runs HidePanel, which closes the content
// and runs the callback given to ShowPanel. Only the content is switched on and off, while the
// panel's root is left as it is.
UnlockPanel* UnlockPanel::Instance() { return Widgets::FindInstance(instance, "UnlockPanel", true); }

void UnlockPanel::Awake() { instance = this; }

void UnlockPanel::ShowPanel(const OfflineStoreItem& unlockedItem, std::function<void()> closedCallback)
{
    // Held until HidePanel takes it; another ShowPanel before that replaces it.
    closeAction = std::move(closedCallback);
    shownItem = unlockedItem;
    transform().SetAsLastSibling();
    // The continue button stays off until the two-second call below, so a click on it can't cut
    // the entrance short.
    if (GameObject* b = backPanel.Get())
        b->SetActive(false);
    if (ItemPicture* p = itemImage.Get())
        p->SetItem(unlockedItem);
    if (Text* t = itemName.Get())
        t->text = unlockedItem.itemName;
    if (GameObject* c = content.Get()) {
        c->SetActive(true);
        if (PanelAnimator* a = c->GetComponent<PanelAnimator>())
            a->SetTrigger("Show");
    }
    Invoke(0.58f, [] { UiSounds::Play("ChestUnlock"); });
    Invoke(2.0f, [this] {
        if (GameObject* b = backPanel.Get())
            b->SetActive(true);
    });
    // Copied out because unlockedItem is a reference that may no longer be valid when the delayed
    // call runs.
    const ItemType type = unlockedItem.type;
    Invoke(2.2f, [type] { UiSounds::Play(type == ItemType::Suit ? "EquipSuitSound" : "EquipShipSound"); });
}

void UnlockPanel::HidePanel()
{
    UiSounds::Play("ButtonClickedSound");
    if (GameObject* b = backPanel.Get())
        b->SetActive(false);
    if (GameObject* c = content.Get())
        c->SetActive(false);
    shownItem.reset();
    // closeAction is emptied before the call, so a callback that opens the panel again can store a
    // new action, and a repeated HidePanel doesn't run the old one twice.
    if (auto action = std::exchange(closeAction, nullptr))
        action();
}

UnlockPanel& UnlockPanel::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& root = Fill("UnlockPanel", canvas);
    UnlockPanel& panel = root.AddComponent<UnlockPanel>();
    GameObject& content = Fill("Content", &root.transform());
    AddImage(content, Sprite::Box(), UiPalette::dim, true);
    content.AddComponent<PanelAnimator>();
    GameObject& card = Box("Card", &content.transform(), {0.5f, 0.5f}, {0.0f, 40.0f}, {820.0f, 1080.0f});
    Card(card, UiPalette::card, 64.0f);
    content.GetComponent<PanelAnimator>()->body = &card;
    Label("Title", &Box("TitleBox", &card.transform(), {0.5f, 1.0f}, {0.0f, -90.0f}, {760.0f, 100.0f}).transform(),
          "New item unlocked!", 58, TextAnchor::MiddleCenter, UiPalette::ink);
    GameObject& glow = Box("Glow", &card.transform(), {0.5f, 0.5f}, {0.0f, 60.0f}, {600.0f, 600.0f});
    AddImage(glow, Sprite::Circle(), Color(1.0f, 0.85f, 0.35f, 0.35f));
    GameObject& pic = Fill("ItemImage", &glow.transform(), 40.0f);
    panel.itemImage = &pic.AddComponent<ItemPicture>();
    panel.itemName =
        &Label("ItemName", &Box("NameBox", &card.transform(), {0.5f, 0.0f}, {0.0f, 250.0f}, {760.0f, 90.0f}).transform(), "", 50,
               TextAnchor::MiddleCenter, UiPalette::inkSoft);
    GameObject& back = Box("BackPanel", &card.transform(), {0.5f, 0.0f}, {0.0f, 120.0f}, {480.0f, 140.0f});
    MakeButton("ContinueButton", &back.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {480.0f, 140.0f}, "Great!", IconKind::Check,
               UiPalette::go, [&panel] { panel.HidePanel(); });
    panel.content = &content;
    panel.backPanel = &back;
    content.SetActive(false);
    return panel;
}
