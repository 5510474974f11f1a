// The run-wide keeper of experience: gains go to the save, the player level follows from a fixed
// threshold table, and each gain that reaches the current threshold unlocks one locked suit or
// ship at random, queued for the experience bar to present. Optional everywhere: test Instance.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "progression/OfflineStoreItem.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class ExperienceManager : public Behaviour {
public:
    static inline Ref<ExperienceManager> Instance;

    static constexpr std::array<int32_t, 8> defaultExpStages{50, 100, 300, 600, 1000, 1500, 2200, 3000};

    // Every suit and ship that experience can unlock (the defaults included, as the collection
    // lists them), configured.
    std::vector<OfflineStoreItem> itemsToUnlock;
    // The thresholds of levels 0..7; fixed unless the authored table is loaded over them before use.
    std::array<int32_t, 8> expStages = defaultExpStages;

    void Awake() override;

    // The player's collection experience (0 without a player record).
    int CurrentExp() const;
    // Adds experience; a gain that reaches the current level's threshold unlocks at most one item.
    void ExpGained(int amount);
    int ExpMultiplyRate() const { return 1; }
    // The level for an experience total: the first threshold above it, capped at 7.
    int GetExpLevelWithExp(int exp) const;
    int GetExpTargetAtLevel(int lvl) const;
    int GetPrevExpTargetAtLevel(int lvl) const;
    // The cached level, recomputed when forced or not computed yet.
    int GetCurrentExpLevel(bool force);
    int GetCurrentExpTarget();
    // Unlocks one locked item at random (saved, queued); nullopt when none is left.
    std::optional<OfflineStoreItem> UnlockItem();
    std::vector<OfflineStoreItem> GetUnlockableItems() const;
    int UnlockableItemsCount() const { return static_cast<int>(GetUnlockableItems().size()); }
    // The oldest unlocked item not presented yet, removed from the queue; nullopt when none.
    std::optional<OfflineStoreItem> GetItemUnlocked();

private:
    std::deque<OfflineStoreItem> unlockedItemsTmp;
    int level = -1;
};
