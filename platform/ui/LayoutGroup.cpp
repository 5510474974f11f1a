// HorizontalOrVerticalLayoutGroup: the row/column arithmetic. Along the group's own axis the
// children share the space (min -> preferred by one common fraction, then flexible shares of
// the surplus); across it each child takes the space it may within its min/preferred limits.
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

// Lays out children in two passes for each axis: CalculateLayoutInput measures and SetLayout
// places. Along the group's own axis SetLayout reads the totals that measuring stored, so the axis
// must be measured first and again after children change. A nested group reports its totals
// through LayoutSize, so inner groups must be measured before outer ones. Both passes use
// LayoutChildren and ChildSizes, which keeps their sums in step. Positions count from the top-left
// corner, downwards on y, until SetChildAlongAxis converts them.
std::vector<RectTransform*> HorizontalOrVerticalLayoutGroup::LayoutChildren() const
{
    std::vector<RectTransform*> children;
    for (Transform* t : transform().Children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (rt == nullptr || !rt->gameObject().activeSelf() || rt->IsDestroyPending())
            continue;
        if (LayoutUtility::IgnoresLayout(*rt))
            continue;
        children.push_back(rt);
    }
    return children;
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                                                 float& preferred, float& flexible) const
{
    // A child whose size isn't controlled counts with its present size as both minimum and
    // preferred, so squeezing the group never changes its share.
    if (!controlSize) {
        min = axis == 0 ? child.sizeDelta().x : child.sizeDelta().y;
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Gives each child at least one share of the surplus. An uncontrolled child then gets a larger
    // cell but keeps its own size inside it.
    if (forceExpand)
        flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis)
{
    const float combinedPadding = float(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // True when the axis runs across the children: y for a row, x for a column.
    const bool alongOtherAxis = vertical != (axis == 1);
    float min = combinedPadding, preferred = combinedPadding, flexible = 0.0f;
    const auto children = LayoutChildren();
    for (RectTransform* child : children) {
        float cMin = 0, cPref = 0, cFlex = 0;
        ChildSizes(*child, axis, controlSize, forceExpand, cMin, cPref, cFlex);
        if (alongOtherAxis) {
            // Across the group the children lie side by side, so the largest one sets the size
            // instead of the sum.
            min = std::max(cMin + combinedPadding, min);
            preferred = std::max(cPref + combinedPadding, preferred);
            flexible = std::max(cFlex, flexible);
        } else {
            min += cMin + spacing;
            preferred += cPref + spacing;
            flexible += cFlex;
        }
    }
    // The loop added a spacing for each child, but there is one gap fewer. Widths 50, 70 and 30
    // with spacing 10 and padding 20 make 190. An empty group has no spacing to take back and
    // stays at its padding.
    if (!alongOtherAxis && !children.empty()) {
        min -= spacing;
        preferred -= spacing;
    }
    totalMin[axis] = min;
    totalPreferred[axis] = std::max(min, preferred);
    totalFlexible[axis] = flexible;
}

// Gives the totals of the last measuring, padding included, so an outer group can treat this one
// as an ordinary child.
float HorizontalOrVerticalLayoutGroup::LayoutSize(int axis, LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::Min: return totalMin[axis];
    case LayoutKind::Preferred: return totalPreferred[axis];
    case LayoutKind::Flexible: return totalFlexible[axis];
    }
    return -1.0f;
}

float HorizontalOrVerticalLayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    const auto* rt = dynamic_cast<const RectTransform*>(&transform());
    const float available = rt != nullptr ? rt->size()[axis] : 0.0f;
    const float required = requiredSpaceWithoutPadding + float(axis == 0 ? padding.horizontal() : padding.vertical());
    // With 400 available, padding 10 on both sides and 300 of content, the surplus is 80; at
    // alignment 0.5 the content starts at 10 + 40 = 50. When the content is too large the surplus
    // is negative, and the same alignment spills it over both sides.
    const float surplus = available - required;
    const float alignment = axis == 0 ? AnchorFractionX(childAlignment) : AnchorFractionFromTop(childAlignment);
    return float(axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

void HorizontalOrVerticalLayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, bool setSize) const
{
    // Children are measured from the group's top-left corner.
    child.SetAnchors(Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f));
    Vector2 sizeDelta = child.sizeDelta();
    if (setSize) {
        sizeDelta[axis] = size;
        child.SetSizeDelta(sizeDelta);
    } else {
        // The passed size is ignored here; the pivot arithmetic below needs the child's real one.
        size = sizeDelta[axis];
    }
    Vector2 anchored = child.anchoredPosition();
    const Vector2 pivot = child.pivot();
    // Turns the distance to the child's near edge into the place of its pivot. At position 20,
    // size 50 and a centred pivot, x becomes 45 and y becomes -45, since y points up while
    // positions count down from the top.
    anchored[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1.0f - pivot.y);
    child.SetAnchoredPosition(anchored);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis)
{
    const auto* rt = dynamic_cast<const RectTransform*>(&transform());
    if (rt == nullptr)
        return;
    const float size = rt->size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = axis == 0 ? AnchorFractionX(childAlignment) : AnchorFractionFromTop(childAlignment);
    const bool alongOtherAxis = vertical != (axis == 1);
    const float combinedPadding = float(axis == 0 ? padding.horizontal() : padding.vertical());
    const auto children = LayoutChildren();

    if (alongOtherAxis) {
        const float innerSize = size - combinedPadding;
        for (RectTransform* child : children) {
            float cMin = 0, cPref = 0, cFlex = 0;
            ChildSizes(*child, axis, controlSize, forceExpand, cMin, cPref, cFlex);
            // With 200 inside the padding, minimum 50 and preferred 120, a child gets 120, or the
            // full 200 if it is flexible. With only 30 inside it still gets 50 and overflows. The
            // inner std::max keeps the upper limit from falling below the minimum.
            const float required = std::clamp(innerSize, cMin, std::max(cMin, cFlex > 0.0f ? size : cPref));
            const float start = StartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required, true);
            } else {
                // A child 40 wide in a cell of 100 moves in by 30 at alignment 0.5.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell, 0.0f, false);
            }
        }
        return;
    }

    float pos = float(axis == 0 ? padding.left : padding.top);
    float flexibleMultiplier = 0.0f;
    const float surplus = size - totalPreferred[axis];
    if (surplus > 0.0f) {
        // With no flexible child to take the surplus, the children are aligned as one block;
        // otherwise they start at the padding and the surplus is shared out. StartOffset adds the
        // padding itself, so it is taken off here.
        if (totalFlexible[axis] == 0.0f)
            pos = StartOffset(axis, totalPreferred[axis] - combinedPadding);
        else
            flexibleMultiplier = surplus / totalFlexible[axis];
    }
    float minMaxLerp = 0.0f;
    // The test avoids dividing by zero when both totals are equal. With minimum 100, preferred 300
    // and size 200 the fraction is 0.5, so a child between 20 and 60 gets 40. Below the total
    // minimum it stays 0, and the children overflow at their minimum sizes.
    if (totalMin[axis] != totalPreferred[axis])
        minMaxLerp = std::clamp((size - totalMin[axis]) / (totalPreferred[axis] - totalMin[axis]), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        float cMin = 0, cPref = 0, cFlex = 0;
        ChildSizes(*child, axis, controlSize, forceExpand, cMin, cPref, cFlex);
        float childSize = cMin + (cPref - cMin) * minMaxLerp;
        // A surplus of 90 over 3 flexible shares adds 30 for each share the child has.
        childSize += cFlex * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize, true);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, pos + offsetInCell, 0.0f, false);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child doesn't
        // shift the ones after it.
        pos += childSize + spacing;
    }
}
