// VerticalLayoutGroup: children in a column, top to bottom (lists of objectives, settings).
#pragma once
#include "platform/ui/LayoutGroup.h"

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};
