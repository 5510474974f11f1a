// HorizontalLayoutGroup: children in a row, left to right (the bottom bar's page buttons).
#pragma once
#include "platform/ui/LayoutGroup.h"

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
