// Layout sizes: what a UI element asks of the layout group it sits in (minimum, preferred and
// flexible width and height). Images and texts report their natural sizes; a LayoutElement
// component overrides them; LayoutUtility combines the answers of an object's components.
#pragma once
#include "platform/core/Behaviour.h"

class RectTransform;

enum class LayoutKind { Min, Preferred, Flexible };

// Implemented by components that have a natural size. Negative means "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Runs bottom-up before the sizes along `axis` (0 x, 1 y) are read.
    virtual void CalculateLayoutInput(int /*axis*/) {}
    virtual float LayoutSize(int /*axis*/, LayoutKind /*kind*/) { return -1.0f; }
    // When several components answer, the highest priority wins.
    virtual int layoutPriority() const { return 0; }
};

// Implemented by components that size and place rectangles (layout groups, fitters).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayout(int axis) = 0;
    // Controllers that size their own rectangle run before those that place children.
    virtual bool controlsSelf() const { return false; }
};

class LayoutElement : public Behaviour, public ILayoutElement {
public:
    // Negative values leave the size to the object's other components.
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
    // Leaves this object out of its parent's layout group altogether.
    bool ignoreLayout = false;
    int priority = 1;

    float LayoutSize(int axis, LayoutKind kind) override;
    int layoutPriority() const override { return priority; }
};

namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, int axis);
// At least the minimum size.
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
// True when a LayoutElement on the object asks to be left out of layout groups.
bool IgnoresLayout(const RectTransform& rect);
}  // namespace LayoutUtility
