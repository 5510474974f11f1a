// CollectionList: the collection page — every suit and ship, locked ones dimmed, the equipped
// one of each kind highlighted, filter tabs for all, ships and suits, and the experience bar.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

#include <vector>

class ExperienceBar;
class ItemToUnlock;

class CollectionList : public Behaviour {
public:
    static inline Ref<CollectionList> instance;
    static CollectionList* Instance();

    Ref<ItemToUnlock> currentActiveItemSuit, currentActiveItemShip;
    Ref<Transform> contentShop;
    std::vector<Ref<ItemToUnlock>> listItems;
    Ref<Button> buttonAll, buttonShips, buttonSuits;
    Ref<ExperienceBar> expBar;

    void Awake() override;
    void Start() override;
    // Lays the visible entries out in rows of three.
    void LateUpdate() override;
    void OnDestroy() override;
    void DisplayItems();
    void PlaceItem(const struct OfflineStoreItem& item, int pos);
    void SetCurrentActiveItem(ItemToUnlock* entry);
    void SortByShip();
    void SortBySuits();
    void SortByAll();

    static CollectionList& Build(Transform* page);

private:
    void Tabs(Button* active);
    void MarkTab(Button* active);
    bool built = false;
};
