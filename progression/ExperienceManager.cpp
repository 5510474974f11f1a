// Experience gains, the player level by threshold table and the random unlocks; see
// ExperienceManager.h.
#include "progression/ExperienceManager.h"

#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunWideInstance.h"

void ExperienceManager::Awake() { RunWideInstance::Claim(Instance, *this); }

int ExperienceManager::CurrentExp() const { return SaveLoad::IsLoaded() ? SaveManager::CollectionExperience() : 0; }

void ExperienceManager::ExpGained(int amount)
{
    // Without a record the gain could not be kept, and an unlock would be shown but never saved.
    CHECK_OR_RETURN(SaveLoad::IsLoaded(), "ExperienceManager::ExpGained: no player record is loaded; nothing granted");
    const int lvl = GetCurrentExpLevel(false);
    const int total = CurrentExp();
    const bool reachesThreshold = total + amount >= GetExpTargetAtLevel(lvl);
    SaveManager::GainCollectionExperience(amount);
    if (!reachesThreshold)
        return;
    // One unlock per gain, however many thresholds it crosses.
    UnlockItem();
    GetCurrentExpLevel(true);
}

int ExperienceManager::GetExpLevelWithExp(int exp) const
{
    for (size_t i = 0; i < expStages.size(); ++i)
        if (exp < expStages[i])
            return static_cast<int>(i);
    return static_cast<int>(expStages.size()) - 1;
}

int ExperienceManager::GetExpTargetAtLevel(int lvl) const
{
    // Levels come from the table itself; a value outside it is clamped rather than read past it.
    const int last = static_cast<int>(expStages.size()) - 1;
    const int index = lvl < 0 ? 0 : (lvl > last ? last : lvl);
    return expStages[static_cast<size_t>(index)];
}

int ExperienceManager::GetPrevExpTargetAtLevel(int lvl) const { return lvl <= 0 ? 0 : GetExpTargetAtLevel(lvl - 1); }

int ExperienceManager::GetCurrentExpLevel(bool force)
{
    if (!force && level != -1)
        return level;
    level = GetExpLevelWithExp(CurrentExp());
    return level;
}

int ExperienceManager::GetCurrentExpTarget() { return GetExpTargetAtLevel(GetCurrentExpLevel(false)); }

std::optional<OfflineStoreItem> ExperienceManager::UnlockItem()
{
    std::vector<OfflineStoreItem> unlockable = GetUnlockableItems();
    if (unlockable.empty())
        return std::nullopt;
    const int index = Random::Range(0, static_cast<int>(unlockable.size()));
    OfflineStoreItem item = unlockable[static_cast<size_t>(index)];
    unlockedItemsTmp.push_back(item);
    SaveManager::SaveItemUnlocked(item.itemId);
    return item;
}

std::vector<OfflineStoreItem> ExperienceManager::GetUnlockableItems() const
{
    std::vector<OfflineStoreItem> locked;
    if (!SaveLoad::IsLoaded())
        return locked;
    for (const OfflineStoreItem& item : itemsToUnlock)
        if (!SaveManager::ItemUnlocked(item.itemId))
            locked.push_back(item);
    return locked;
}

std::optional<OfflineStoreItem> ExperienceManager::GetItemUnlocked()
{
    if (unlockedItemsTmp.empty())
        return std::nullopt;
    OfflineStoreItem oldest = std::move(unlockedItemsTmp.front());
    unlockedItemsTmp.pop_front();
    return oldest;
}
