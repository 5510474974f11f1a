// An objective completed since the end-of-level panel last asked, with its progress at that
// moment (its target). Holds a copy of the objective, so it stays valid whatever happens to the
// manager's list.
#pragma once
#include "progression/Objective.h"

#include <cstdint>

struct UpdatedObjective {
    Objective objective;
    int32_t prevValue = 0;

    bool operator==(const UpdatedObjective&) const = default;
};
