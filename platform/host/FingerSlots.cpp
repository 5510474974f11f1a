// FingerSlots: lowest free number first.
#include "platform/host/FingerSlots.h"

#include <set>

// Keeps the number each pressed finger holds in one map, so Press claims the lowest free number,
// Find looks it up, and Release frees it by erasing the entry.
int FingerSlots::Press(long long platformId)
{
    if (const int held = Find(platformId); held >= 0)
        return held;
    std::set<int> taken;
    for (const auto& [id, slot] : slots)
        taken.insert(slot);
    int slot = 0;
    // With 0 and 2 held, this stops at 1.
    while (taken.count(slot) != 0)
        ++slot;
    slots[platformId] = slot;
    return slot;
}

int FingerSlots::Find(long long platformId) const
{
    const auto it = slots.find(platformId);
    return it != slots.end() ? it->second : -1;
}

int FingerSlots::Release(long long platformId)
{
    const auto it = slots.find(platformId);
    if (it == slots.end())
        return -1;
    const int slot = it->second;
    slots.erase(it);
    return slot;
}
