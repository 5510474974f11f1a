// The kinds of running totals that objectives watch, and the two per-planet kinds that callers
// report with a planet number. The numbers are the keys of the saved totals ("Objs") and of the
// cloud copy: never renumber.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

enum class ObjectiveType : int32_t {
    CompleteAllLevels = 0,  // no event adds to it
    CollectStarsTotal = 1,
    CollectStarsOnMoon = 2,
    CollectMedalsTotal = 3,
    CollectMedalsOnMoon = 4,
    ExplodeVolcanoes = 5,
    CrackTiles = 6,
    UsePortals = 7,
    TwistPlanet = 8,
    TotalSteps = 9,  // no event adds to it
    CollectMedalsOnIce = 10,
    CollectStarsOnIce = 11,
    CollectMedalsOnJungle = 12,
    CollectStarsOnJungle = 13,
    CollectMedalsOnLava = 14,
    CollectStarsOnLava = 15,
    CollectMedalsOnSteam = 16,
    CollectStarsOnSteam = 17,
};

inline constexpr int objectiveTypeCount = 18;

enum class ObjectiveTypePlanet : int32_t {
    CollectStars = 0,
    CollectMedals = 1,
};

// The enumerator's name ("TwistPlanet"), for authored data and log lines; "" when out of range.
std::string_view ObjectiveTypeName(ObjectiveType type);
// The kind named `name`, or nullopt.
std::optional<ObjectiveType> ObjectiveTypeFromName(std::string_view name);
