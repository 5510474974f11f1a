// ItemPicture: the picture of a suit or ship, drawn from shapes — an astronaut bust for a suit,
// a rocket for a ship — in colours and details of its own for every item id, so each item is
// recognisable in the collection and on the unlock panel. Tinted by the graphic's colour
// (locked items are drawn dimmed).
#pragma once
#include "platform/ui/Graphic.h"
#include "progression/OfflineStoreItem.h"

#include <string>

class ItemPicture : public Graphic {
public:
    std::string itemId;
    ItemType type = ItemType::Suit;

    ItemPicture() { raycastTarget = false; }
    void SetItem(const OfflineStoreItem& item)
    {
        itemId = item.itemId;
        type = item.type;
    }
    void Populate(UIPainter& painter) override;

    // The look of an id: main colour, trim colour and a detail variant (0..3).
    struct Look {
        Color main, trim, accent;
        int variant = 0;
    };
    static Look LookOf(const std::string& itemId);
};
