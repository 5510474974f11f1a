// Reads the authored progression data from content/catalogue/: the level catalogue, the
// objectives, the unlockable items and the experience thresholds (formats in
// content/catalogue/README.md). Bad data gives an error naming the file and the place in it.
#pragma once
#include "platform/core/Result.h"
#include "progression/Missions.h"
#include "progression/Objective.h"
#include "progression/OfflineStoreItem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ProgressionContent {
    Missions missions;
    std::vector<Objective> objectives;
    std::vector<OfflineStoreItem> items;
    std::array<int32_t, 8> expStages{};
};

namespace CatalogueLoader {
// The catalogue from `file` (five planets of twenty levels). When `levelsFolder` is not empty,
// a level file "<levelsFolder>/<id>.json" holding a "challenges" array replaces that level's list.
Result<Missions> LoadMissions(const std::string& file, const std::string& levelsFolder = "");
Result<std::vector<Objective>> LoadObjectives(const std::string& file);
Result<std::vector<OfflineStoreItem>> LoadItems(const std::string& file);
Result<std::array<int32_t, 8>> LoadExpStages(const std::string& file);
// Everything from a content folder: <root>/catalogue/{missions,objectives,items,experience}.json
// and the level files in <root>/levels.
Result<ProgressionContent> LoadAll(const std::string& contentRoot);
}  // namespace CatalogueLoader
