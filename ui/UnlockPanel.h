// UnlockPanel: the presentation of a suit or ship that a level-up just unlocked: the item's
// picture on a card, the chest sound, then the way back and the item's own sound.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progression/OfflineStoreItem.h"
#include "ui/ItemPicture.h"

#include <functional>

class UnlockPanel : public Behaviour {
public:
    static inline Ref<UnlockPanel> instance;
    static UnlockPanel* Instance();

    Ref<ItemPicture> itemImage;
    Ref<Text> itemName;
    Ref<GameObject> content;
    Ref<GameObject> backPanel;
    std::function<void()> closeAction;
    // The item on show (tests and the e2e run read it).
    std::optional<OfflineStoreItem> shownItem;

    void Awake() override;
    void ShowPanel(const OfflineStoreItem& unlockedItem, std::function<void()> closedCallback);
    void HidePanel();

    static UnlockPanel& Build(Transform* canvas);
};
