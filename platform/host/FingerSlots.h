// FingerSlots: the game's finger ids for a touch screen's touches. Each platform names a touch
// with an id of its own (SDL's finger ids, the browser's Touch.identifier: large and arbitrary);
// the game numbers fingers as phones do, with the lowest number no finger holds: the first
// finger down is 0, a second one 1, and a lifted finger's number goes to the next one down.
// Every host with a touch screen keeps one.
#pragma once
#include <map>

class FingerSlots {
public:
    // The slot of a finger that just touched down; the one it holds when it is already down.
    int Press(long long platformId);
    // The slot a finger holds, or -1 for a finger that is not down (its press was never seen).
    int Find(long long platformId) const;
    // The slot a lifted (or cancelled) finger held, now free; -1 for a finger that was not down.
    int Release(long long platformId);
    int down() const { return static_cast<int>(slots.size()); }

private:
    std::map<long long, int> slots;
};
