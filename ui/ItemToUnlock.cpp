// A collection entry.
#include "ui/ItemToUnlock.h"

#include "data/store/SaveManager.h"
#include "platform/services/Analytics.h"
#include "ui/CollectionList.h"
#include "ui/ItemPicture.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

// Binds a collection card to one item and keeps it in step with the saved selection. SetUpItem
// fills in the picture and name, then CheckStatus reads the save to decide highlight, tint, lock
// and whether the card can be tapped. A tap runs ButtonClicked, which gives feedback at once and
// passes on to EquipItem, where the choice is saved and reported to the list. Build creates the
// widgets and must come first, since the other methods work through the references it stores.
void ItemToUnlock::SetUpItem(const OfflineStoreItem& item, CollectionList* shop)
{
    parentShop = shop;
    currentItem = item;
    if (ItemPicture* p = itemImage.Get())
        p->SetItem(item);
    if (Text* t = itemName.Get())
        t->text = item.itemName;
    CheckStatus(item);
}

// Can be run again at any time, since it sets both the on and the off state of the card's parts.
// Ships and suits have separate selections, so one of each can be highlighted.
void ItemToUnlock::CheckStatus(const OfflineStoreItem& item)
{
    const bool unlocked = SaveManager::ItemUnlocked(item.itemId);
    const std::string selected =
        item.type == ItemType::Ship ? SaveManager::GetSelectedShipId() : SaveManager::GetSelectedCharId();
    Button* button = itemButton.Get();
    if (item.itemId == selected) {
        // The equipped item has nothing left to do on a tap, so its button is switched off, just
        // as for a locked one.
        if (button != nullptr)
            button->interactable = false;
        if (GameObject* h = highlightIcon.Get())
            h->SetActive(true);
        if (parentShop != nullptr)
            parentShop->SetCurrentActiveItem(this);
        SetImageColor(UiPalette::white);
    } else {
        if (GameObject* h = highlightIcon.Get())
            h->SetActive(false);
        SetImageColor(unlocked ? UiPalette::white : lockedColor);
        if (button != nullptr)
            button->interactable = unlocked;
    }
    if (GameObject* l = lockIcon.Get())
        l->SetActive(!unlocked);
    if (Text* t = lockHint.Get()) {
        // The text sits inside the hint's rounded box, so the parent is toggled to hide the box
        // along with the words.
        t->transform().parent()->gameObject().SetActive(!unlocked);
        t->text = "Won at a level-up";
    }
    if (button != nullptr) {
        // Without clearing first, each further CheckStatus would add another listener, and one tap
        // would equip and report the item several times.
        button->onClick.RemoveAllListeners();
        // The listener outlives this call, so it holds its own copy instead of the caller's
        // reference.
        const OfflineStoreItem copy = item;
        button->onClick.AddListener([this, copy] { ButtonClicked(copy); });
    }
}

void ItemToUnlock::SetImageColor(const Color& colToSet)
{
    if (ItemPicture* p = itemImage.Get())
        p->color = colToSet;
    if (Image* b = itemBgImage.Get())
        b->tint = colToSet;
}

void ItemToUnlock::ButtonClicked(const OfflineStoreItem& item)
{
    // Switched off before anything else, so a second tap does not equip the item again. The
    // highlight is set here too, because EquipItem does not rerun CheckStatus.
    if (Button* b = itemButton.Get())
        b->interactable = false;
    UiSounds::Play("ButtonClickedSound");
    if (GameObject* h = highlightIcon.Get())
        h->SetActive(true);
    UiSounds::Play(item.type == ItemType::Suit ? "EquipSuitSound" : "EquipShipSound");
    EquipItem(item);
}

// The selection is saved before the list is told, so the save already holds the new id when the
// list reacts.
void ItemToUnlock::EquipItem(const OfflineStoreItem& item)
{
    if (item.type == ItemType::Ship)
        SaveManager::SetSelectedShipId(item.itemId);
    else
        SaveManager::SetSelectedCharId(item.itemId);
    if (parentShop != nullptr)
        parentShop->SetCurrentActiveItem(this);
    Analytics::CustomEvent("EquipItem", {{"type", std::string(ItemTypeName(item.type))}, {"name", item.itemName}});
}

ItemToUnlock& ItemToUnlock::Build(Transform* parent)
{
    using namespace Widgets;
    GameObject& root = Node("ItemToUnlock", parent);
    Rt(root).SetSizeDelta({300.0f, 360.0f});
    ItemToUnlock& entry = root.AddComponent<ItemToUnlock>();
    Image& bg = AddImage(root, Sprite::Rounded(40.0f, 10.0f), UiPalette::card, true);
    bg.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.3f);
    bg.shadowSoftness = 16.0f;
    entry.itemBgImage = &bg;
    Button& button = root.AddComponent<Button>();
    // A disabled button would otherwise bring its own colour. White leaves SetImageColor as the
    // one place that dims a card, so the equipped item stays bright although its button is off.
    button.colors.disabledColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    entry.itemButton = &button;
    GameObject& pic = Box("ItemImage", &root.transform(), {0.5f, 1.0f}, {0.0f, -130.0f}, {230.0f, 230.0f});
    entry.itemImage = &pic.AddComponent<ItemPicture>();
    GameObject& name = Box("Name", &root.transform(), {0.5f, 0.0f}, {0.0f, 55.0f}, {280.0f, 70.0f});
    entry.itemName = &AddText(name, "", 30, TextAnchor::MiddleCenter, UiPalette::ink);
    entry.itemName.Get()->resizeTextForBestFit = true;
    entry.itemName.Get()->resizeTextMinSize = 20;
    entry.itemName.Get()->resizeTextMaxSize = 30;
    GameObject& hi = Box("Equipped", &root.transform(), {1.0f, 1.0f}, {-36.0f, -36.0f}, {76.0f, 76.0f});
    AddImage(hi, Sprite::Circle(), UiPalette::go);
    Icon("Check", &hi.transform(), IconKind::Check, UiPalette::white, 16.0f);
    entry.highlightIcon = &hi;
    // The lock and its hint are children of the picture, so they move with it.
    GameObject& lock = Box("Lock", &pic.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f});
    AddImage(lock, Sprite::Circle(), Color(0.1f, 0.12f, 0.2f, 0.75f));
    Icon("LockIcon", &lock.transform(), IconKind::Lock, UiPalette::white, 26.0f);
    entry.lockIcon = &lock;
    GameObject& hint = Box("LockHint", &pic.transform(), {0.5f, 0.0f}, {0.0f, 10.0f}, {280.0f, 46.0f});
    AddImage(hint, Sprite::Rounded(23.0f), Color(0.1f, 0.12f, 0.2f, 0.75f));
    entry.lockHint = &Label("Text", &hint.transform(), "", 26, TextAnchor::MiddleCenter, UiPalette::white);
    return entry;
}
