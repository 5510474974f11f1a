// LayoutElement and the combination of layout answers.
#include "platform/ui/LayoutElement.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

// Answers a layout group's questions about how large an object wants to be. LayoutProperty asks
// the object's components and merges their answers, and the LayoutUtility functions call it once
// for each kind of size. A LayoutElement takes part like any other component, through the fields
// returned here.
float LayoutElement::LayoutSize(int axis, LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::Min: return axis == 0 ? minWidth : minHeight;
    case LayoutKind::Preferred: return axis == 0 ? preferredWidth : preferredHeight;
    case LayoutKind::Flexible: return axis == 0 ? flexibleWidth : flexibleHeight;
    }
    return -1.0f;
}

namespace {
float LayoutProperty(const RectTransform& rect, int axis, LayoutKind kind, float fallback)
{
    float value = fallback;
    int bestPriority = -1000000;
    bool found = false;
    for (const auto& component : rect.gameObject().Components()) {
        auto* element = dynamic_cast<ILayoutElement*>(component.get());
        if (element == nullptr || component->IsDestroyPending())
            continue;
        if (auto* behaviour = component->AsBehaviour(); behaviour != nullptr && !behaviour->enabled())
            continue;
        const float v = element->LayoutSize(axis, kind);
        // Skipped before priorities are compared, so a high-priority component with no opinion
        // doesn't hide a lower one that has a size.
        if (v < 0.0f)
            continue;
        const int p = element->layoutPriority();
        // The highest priority wins even with a smaller size: 50 at priority 1 beats 120 at
        // priority 0. At equal priority the larger size is taken.
        if (!found || p > bestPriority) {
            value = v;
            bestPriority = p;
            found = true;
        } else if (p == bestPriority) {
            value = std::max(value, v);
        }
    }
    return value;
}
}  // namespace

namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, int axis) { return LayoutProperty(rect, axis, LayoutKind::Min, 0.0f); }

float GetPreferredSize(const RectTransform& rect, int axis)
{
    // A minimum of 100 with a preferred size of 60 gives 100, so growing from minimum to preferred
    // never shrinks a child.
    return std::max(GetMinSize(rect, axis), LayoutProperty(rect, axis, LayoutKind::Preferred, 0.0f));
}

float GetFlexibleSize(const RectTransform& rect, int axis) { return LayoutProperty(rect, axis, LayoutKind::Flexible, 0.0f); }

bool IgnoresLayout(const RectTransform& rect)
{
    // One enabled element with the flag is enough; disabled ones don't count.
    for (LayoutElement* e : rect.gameObject().GetComponents<LayoutElement>())
        if (e->enabled() && e->ignoreLayout)
            return true;
    return false;
}
}  // namespace LayoutUtility
