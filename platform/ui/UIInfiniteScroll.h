// UIInfiniteScroll: an endless list. The items of a scroll view's content wrap around: one
// that leaves the view by more than half the loop reappears at the other end (the planet
// carousel turns past the last planet back to the first).
#pragma once
#include "platform/core/Behaviour.h"

#include <vector>

class RectTransform;

class UIInfiniteScroll : public Behaviour {
public:
    // When set, nothing happens until the game calls Init (after it has built the items).
    bool InitByUser = false;

    // Takes the content's current children as the loop. Layout groups and size fitters on the
    // content are switched off: from now on the items' positions belong to the loop.
    void Init();
    bool isInitialized() const { return initialized; }
    // The axis that wraps (0 x, 1 y) and the loop's length in content units.
    int axis() const { return loopAxis; }
    float loopLength() const { return length; }

    void Start() override;
    void LateUpdate() override;

private:
    RectTransform* Content() const;
    RectTransform* View() const;

    std::vector<RectTransform*> Items() const;
    bool initialized = false;
    int loopAxis = 1;
    float length = 0.0f;
};
