// HorizontalOrVerticalLayoutGroup: lines up the active children of its rectangle in a row or a
// column with padding and spacing, optionally sizing them from their layout sizes (minimum,
// then preferred, then flexible share of what is left), and reports its own layout sizes.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/UITypes.h"

#include <vector>

class RectTransform;

class HorizontalOrVerticalLayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Size the children along each axis from their layout sizes; otherwise only place them.
    bool childControlWidth = false;
    bool childControlHeight = false;
    // Let children grow into spare space as if each had a flexible size of at least 1.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void CalculateLayoutInput(int axis) override;
    float LayoutSize(int axis, LayoutKind kind) override;
    void SetLayout(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical_) : vertical(vertical_) {}

private:
    std::vector<RectTransform*> LayoutChildren() const;
    void ChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                    float& flexible) const;
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, bool setSize) const;

    bool vertical;
    float totalMin[2] = {0.0f, 0.0f};
    float totalPreferred[2] = {0.0f, 0.0f};
    float totalFlexible[2] = {0.0f, 0.0f};
};
