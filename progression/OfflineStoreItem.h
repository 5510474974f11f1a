// An unlockable astronaut suit or ship (authored data, content/catalogue/items.json). Its itemId
// is what the save stores in the unlocked list and as the selected suit or ship; pictures are
// asset names resolved by the screens.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The numbers are authored data: never renumber.
enum class ItemType : int32_t {
    Suit = 0,
    Ship = 1,
};

// "Suit" or "Ship" (analytics and authored data).
inline std::string_view ItemTypeName(ItemType type) { return type == ItemType::Ship ? "Ship" : "Suit"; }

struct OfflineStoreItem {
    ItemType type = ItemType::Suit;
    std::string itemId;
    std::string itemName;
    std::string itemImage;
    std::string itemBgImage;

    bool operator==(const OfflineStoreItem&) const = default;
};
