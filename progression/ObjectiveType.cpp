// Names of the objective kinds, as the authored data and the log lines spell them.
#include "progression/ObjectiveType.h"

#include <array>

namespace {
// A name's position is its enum number: names[8] is "TwistPlanet", and ObjectiveType::TwistPlanet
// is 8. Both lookups below depend on that. A new kind needs its name at the same position and a
// higher objectiveTypeCount; a forgotten name would still compile and leave an empty entry at the
// end.
constexpr std::array<std::string_view, objectiveTypeCount> names{
    "CompleteAllLevels",     "CollectStarsTotal",    "CollectStarsOnMoon",  "CollectMedalsTotal",
    "CollectMedalsOnMoon",   "ExplodeVolcanoes",     "CrackTiles",          "UsePortals",
    "TwistPlanet",           "TotalSteps",           "CollectMedalsOnIce",  "CollectStarsOnIce",
    "CollectMedalsOnJungle", "CollectStarsOnJungle", "CollectMedalsOnLava", "CollectStarsOnLava",
    "CollectMedalsOnSteam",  "CollectStarsOnSteam",
};
}  // namespace

std::string_view ObjectiveTypeName(ObjectiveType type)
{
    const int index = static_cast<int>(type);
    // The lower bound is tested while the index is still signed, so a negative value from a cast
    // cannot wrap into a large index.
    return index >= 0 && index < objectiveTypeCount ? names[static_cast<size_t>(index)] : std::string_view();
}

std::optional<ObjectiveType> ObjectiveTypeFromName(std::string_view name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<ObjectiveType>(i);
    return std::nullopt;
}
