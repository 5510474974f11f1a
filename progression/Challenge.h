// A level's challenge: what must be achieved (kind and threshold) and the experience the first
// success earns. Graded by the level controller when the level is won; authored in the catalogue.
#pragma once
#include <cstdint>

// Numeric values are part of the authored data and of the save format's medal order: never renumber.
enum class ChallengeType : int32_t {
    MaxTime = 0,          // elapsed whole seconds <= value
    Stars = 1,            // every star of the level collected; value unused
    MaxTwists = 2,        // twists used <= value
    MinTwists = 3,        // twists used >= value
    EqualTwists = 4,      // twists used == value
    CrackedIceTiles = 5,  // the level's "CrackedIceTiles" counter exists and is >= value
    UsePortals = 6,       // the level's "UsePortals" counter exists and is >= value
};

struct Challenge {
    ChallengeType requirementType = ChallengeType::MaxTime;
    int32_t value = 0;
    int32_t expReward = 0;

    bool operator==(const Challenge&) const = default;
};
