// ContentSizeFitter: sizes its own rectangle to its content's layout size (a scroll view's
// content growing with its list, a label hugging its text).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/LayoutElement.h"

class ContentSizeFitter : public Behaviour, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis) override;
    bool controlsSelf() const override { return true; }
};
