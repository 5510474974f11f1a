// The rules between the local record and its cloud copy, without any network: which user-data
// entries and statistics an upload carries, and how a downloaded copy merges into the record.
// A field or level with a pending local change (flag false) keeps its value and is uploaded; one
// without takes the cloud's value. The backend (PlayFabBackend) sends and receives; this decides.
#pragma once
#include "data/store/GameSave.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CloudMerge {

// The global user-data keys, in the order a download asks for them.
extern const std::vector<std::string> globalKeys;
inline constexpr const char* publicLevelKey = "HighestReleasedLevelPublic";

std::string LevelDataJson(const LevelData& data);
// nullopt when the text is not {"objectives":[booleans]} (or null objectives).
std::optional<LevelData> ParseLevelData(const std::string& text);

// One user-data upload: the pending global fields, then as many of `levels` as still fit.
struct DataUpload {
    std::map<std::string, std::string> data;
    std::vector<int> packageLevelIds;  // the levels in this upload
};
DataUpload BuildDataUpload(const GameSave& save, const std::vector<Level>& levels, int maxEntries);

// One statistics upload: the first `maxEntries` levels; only negative scores become statistics.
struct StatsUpload {
    std::vector<std::pair<std::string, int>> statistics;  // name (level id) and value
    std::vector<int> packageLevelIds;
};
StatsUpload BuildStatsUpload(const std::vector<Level>& levels, int maxEntries);

// After a successful upload: marks synchronised what the cloud now holds, in whatever record is
// current when the answer comes. A field or level that changed while the upload was on its way
// (its value no longer equals the one sent) stays pending, so the change is not lost; a global
// field that was not in the upload keeps its flag.
void MarkDataUploaded(GameSave& save, const DataUpload& upload);
void MarkStatsUploaded(GameSave& save, const StatsUpload& upload, const std::vector<int>& sentScores);

// Merges the global fields from the cloud's answer (key -> value). The highest level goes
// through the store's setter rule: a different value clears highestLevelSynced, so the merged
// value is uploaded again with its public copy. A value that cannot be read keeps the local one
// and marks it for upload, which repairs the cloud copy. Returns the problems found, for the log.
std::vector<std::string> MergeGlobalFields(GameSave& save, const std::map<std::string, std::string>& cloud);

// Level ids from 101 up to and including `highestReleasedLevel`, planet by planet.
std::vector<int> LevelKeysUpTo(int highestReleasedLevel);

// Merges the levels' challenge flags for the listed ids from the cloud's answer.
std::vector<std::string> MergeLevelData(GameSave& save, const std::vector<int>& levelIds,
    const std::map<std::string, std::string>& cloud);

// Merges the cloud statistics (name -> value) into the levels' scores.
std::vector<std::string> MergeStatistics(GameSave& save, const std::vector<std::pair<std::string, int>>& statistics);

} // namespace CloudMerge
