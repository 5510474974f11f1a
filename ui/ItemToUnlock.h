// ItemToUnlock: one entry of the collection — the item's picture, tinted when locked, a
// highlight on the equipped one, and a tap that equips an unlocked item.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/OfflineStoreItem.h"

class CollectionList;
class ItemPicture;

class ItemToUnlock : public Behaviour {
public:
    Ref<ItemPicture> itemImage;
    Ref<Image> itemBgImage;
    Ref<Button> itemButton;
    Ref<GameObject> highlightIcon;
    Ref<GameObject> lockIcon;
    // On a locked item: what gives it (items are handed out one per player level-up).
    Ref<Text> lockHint;
    Ref<Text> itemName;
    Color lockedColor{0.35f, 0.37f, 0.45f, 1.0f};
    CollectionList* parentShop = nullptr;
    OfflineStoreItem currentItem;

    void SetUpItem(const OfflineStoreItem& item, CollectionList* shop);
    void CheckStatus(const OfflineStoreItem& item);
    void SetImageColor(const Color& colToSet);
    void ButtonClicked(const OfflineStoreItem& item);
    void EquipItem(const OfflineStoreItem& item);

    static ItemToUnlock& Build(Transform* parent);
};
