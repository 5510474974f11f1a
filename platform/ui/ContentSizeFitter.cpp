// ContentSizeFitter: one axis at a time, after the content's sizes are known.
#include "platform/ui/ContentSizeFitter.h"

#include "platform/ui/RectTransform.h"

void ContentSizeFitter::SetLayout(int axis)
{
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (rt == nullptr || mode == FitMode::Unconstrained)
        return;
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis, size);
}
