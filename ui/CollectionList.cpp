// The collection page.
#include "ui/CollectionList.h"

#include "platform/core/Log.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "progression/ExperienceManager.h"
#include "ui/ExperienceBar.h"
#include "ui/ItemToUnlock.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

// Fills a scrolling grid with one entry per item in the experience manager's unlock list and lets
// three tabs filter it. Start sets up the experience bar, marks the first tab and places the
// entries; after that the tabs only switch entry objects on and off. LateUpdate gives whatever is
// active its cell, so no filter moves anything itself. SetCurrentActiveItem keeps one current
// entry for ships and one for suits, and has the replaced entry check its status again.
CollectionList* CollectionList::Instance() { return Widgets::FindInstance(instance, "CollectionList"); }

void CollectionList::Awake() { instance = this; }
void CollectionList::OnDestroy()
{
    // Awake of a newer page may already have taken the slot; only the page still registered clears
    // it.
    if (instance.Get() == this)
        instance = nullptr;
}

void CollectionList::Start()
{
    // At the page's creation, once the run-wide managers of the scene are awake.
    if (ExperienceBar* bar = expBar.Get())
        bar->SetupBarCurrentState();
    // MarkTab rather than Tabs, so opening the page plays no click sound.
    MarkTab(buttonAll.Get());
    DisplayItems();
}

void CollectionList::DisplayItems()
{
    Log::Info("display items");
    // Forgotten before the entries are set up, so a selection made during this pass has no earlier
    // entry to refresh.
    currentActiveItemSuit = nullptr;
    currentActiveItemShip = nullptr;
    const ExperienceManager* em = ExperienceManager::Instance.Get();
    if (em == nullptr)
        return;
    int pos = 0;
    for (const OfflineStoreItem& item : em->itemsToUnlock)
        PlaceItem(item, pos++);
}

void CollectionList::PlaceItem(const OfflineStoreItem& item, int pos)
{
    Log::Info("place item");
    Transform* content = contentShop.Get();
    if (content == nullptr)
        return;
    ItemToUnlock* entry = nullptr;
    // A child already at this position is reused. Past the last child, or when the child carries
    // no ItemToUnlock, a new entry is built under the content.
    if (pos < content->childCount())
        entry = content->GetChild(pos)->gameObject().GetComponent<ItemToUnlock>();
    if (entry == nullptr)
        entry = &ItemToUnlock::Build(content);
    entry->gameObject().name = "ItemToUnlock";
    entry->SetUpItem(item, this);
    listItems.push_back(entry);
}

void CollectionList::SetCurrentActiveItem(ItemToUnlock* entry)
{
    if (entry == nullptr)
        return;
    // Ships have their own slot and any other type shares the suit slot. The reference lets the
    // steps below serve both kinds, and choosing a ship never touches the current suit.
    Ref<ItemToUnlock>& slot = entry->currentItem.type == ItemType::Ship ? currentActiveItemShip : currentActiveItemSuit;
    ItemToUnlock* previous = slot.Get();
    // The slot changes before the old entry's CheckStatus runs, so whatever that call reads from
    // this page already names the new entry. Choosing the current entry again refreshes nothing.
    slot = entry;
    if (previous != nullptr && previous != entry)
        previous->CheckStatus(previous->currentItem);
}

void CollectionList::Tabs(Button* active)
{
    UiSounds::Play("ButtonClickedSound");
    MarkTab(active);
}

// Missing buttons are skipped. With a null active button, the tabs that exist all stay tappable
// and unmarked.
void CollectionList::MarkTab(Button* active)
{
    // The shown tab cannot be tapped again; its gold underline says it is the one shown, so its
    // flat face does not read as switched off.
    for (Button* b : {buttonAll.Get(), buttonShips.Get(), buttonSuits.Get()})
        if (b != nullptr) {
            b->interactable = b != active;
            if (GameObject* mark = Widgets::FindChild(b->gameObject(), "Shown"))
                mark->SetActive(b == active);
        }
}

void CollectionList::SortByShip()
{
    Tabs(buttonShips.Get());
    // Hidden entries stay in listItems, which is how a later filter can bring them back without
    // rebuilding the page.
    for (const Ref<ItemToUnlock>& r : listItems)
        if (ItemToUnlock* e = r.Get())
            e->gameObject().SetActive(e->currentItem.type == ItemType::Ship);
}

void CollectionList::SortBySuits()
{
    Tabs(buttonSuits.Get());
    for (const Ref<ItemToUnlock>& r : listItems)
        if (ItemToUnlock* e = r.Get())
            e->gameObject().SetActive(e->currentItem.type == ItemType::Suit);
}

void CollectionList::SortByAll()
{
    Tabs(buttonAll.Get());
    for (const Ref<ItemToUnlock>& r : listItems)
        if (ItemToUnlock* e = r.Get())
            e->gameObject().SetActive(true);
}

// Only active children are counted, so entries hidden by a filter leave no gaps and the rest close
// up in child order.
void CollectionList::LateUpdate()
{
    Transform* content = contentShop.Get();
    if (content == nullptr)
        return;
    int shown = 0;
    for (int i = 0; i < content->childCount(); ++i) {
        auto* rt = dynamic_cast<RectTransform*>(content->GetChild(i));
        if (rt == nullptr || !rt->gameObject().activeSelf())
            continue;
        // The fifth visible entry has shown = 4, so row 1 and column 1: x = 0 and y = -20 - 390 =
        // -410.
        const int row = shown / 3, col = shown % 3;
        rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rt->SetPivot({0.5f, 1.0f});
        rt->SetAnchoredPosition({-320.0f + 320.0f * static_cast<float>(col), -20.0f - 390.0f * static_cast<float>(row)});
        ++shown;
    }
    // Adding 2 before dividing rounds up to whole rows: 7 entries give 3 rows and a height of 40 +
    // 1170 = 1210. The scroll range follows this height, so it shrinks with the filter; the width
    // is kept.
    if (auto* c = dynamic_cast<RectTransform*>(content))
        c->SetSizeDelta({c->sizeDelta().x, 40.0f + 390.0f * static_cast<float>((shown + 2) / 3)});
}

CollectionList& CollectionList::Build(Transform* page)
{
    using namespace Widgets;
    GameObject& root = Fill("CollectionList", page);
    CollectionList& list = root.AddComponent<CollectionList>();
    Label("Title", &Box("TitleBox", &root.transform(), {0.5f, 1.0f}, {0.0f, -110.0f}, {1000.0f, 110.0f}).transform(),
          "Collection", 72, TextAnchor::MiddleCenter, UiPalette::white);
    list.expBar = &ExperienceBar::Build(&root.transform(), {0.5f, 1.0f}, {0.0f, -250.0f}, 860.0f);
    // The click callback copies fn, because the helper's parameter is gone by the time a tab is
    // tapped. The list is held by reference and lives on the root that also holds the buttons.
    auto tab = [&](const char* name, const char* label, float x, void (CollectionList::*fn)()) {
        Button& b = MakeButton(name, &root.transform(), {0.5f, 1.0f}, {x, -390.0f}, {300.0f, 110.0f}, label, IconKind::None,
                               UiPalette::blue, [&list, fn] { (list.*fn)(); });
        // MarkTab looks this child up by the name "Shown", so the two strings must stay equal.
        GameObject& mark = Box("Shown", &b.transform(), {0.5f, 0.0f}, {0.0f, -18.0f}, {120.0f, 12.0f});
        AddImage(mark, Sprite::Rounded(6.0f), UiPalette::gold);
        mark.SetActive(false);
        return &b;
    };
    list.buttonAll = tab("TabAll", "All", -320.0f, &CollectionList::SortByAll);
    list.buttonSuits = tab("TabSuits", "Suits", 0.0f, &CollectionList::SortBySuits);
    list.buttonShips = tab("TabShips", "Ships", 320.0f, &CollectionList::SortByShip);

    GameObject& view = Fill("ItemsView", &root.transform());
    Rt(view).SetOffsetMax({0.0f, -470.0f});
    Rt(view).SetOffsetMin({0.0f, 30.0f});
    AddImage(view, Sprite::Box(), Color(0, 0, 0, 0), true);
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;
    view.AddComponent<RectMask2D>();
    GameObject& content = Node("ContentShop", &view.transform());
    // Stretched across the view and hung from its top edge, so a change in height grows the
    // content downwards. The 1200 is just a starting height that LateUpdate replaces.
    Rt(content).SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    Rt(content).SetPivot({0.5f, 1.0f});
    Rt(content).SetSizeDelta({0.0f, 1200.0f});
    Rt(content).SetAnchoredPosition({0.0f, 0.0f});
    scroll.content = &Rt(content);
    list.contentShop = &content.transform();
    return list;
}
