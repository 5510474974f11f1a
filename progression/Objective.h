// One long-running objective (authored data, content/catalogue/objectives.json). Its name is its
// identity: completion is recorded in the save by that name, so renaming an objective makes it
// new again for every player.
#pragma once
#include "progression/ObjectiveType.h"

#include <cstdint>
#include <string>

struct Objective {
    std::string name;
    // Shown before the target: "<description> <target> times".
    std::string description;
    ObjectiveType objType = ObjectiveType::CollectStarsTotal;
    int32_t targetValue = 0;
    int32_t expReward = 0;

    bool operator==(const Objective&) const = default;
};
