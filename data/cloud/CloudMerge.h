// The rules between the local record and its cloud copy, without any network: which user-data
// entries and statistics an upload carries, and how the cloud's copy merges into the record.
//
// The merge is monotonic (RecordMerge), so whichever order devices and logins meet the cloud
// in, nothing a player earned goes away: the highest level and the experience take the larger
// value, unlocked items and completed objectives the union, objective totals the larger value
// per kind, a level's medals the OR of both sides and its result the better one. Only the
// equipped suit and ship are choices rather than progress: a pending local choice is kept,
// otherwise the cloud's is taken. After a merge a flag is true only when the cloud is known to hold the field's value; a
// false flag uploads the field at the next transition.
//
// Values from the cloud are checked first (level ids and the highest level within the planets,
// no negative experience or totals, known item and objective names): an invalid value is
// reported, never enters the record, and the field is marked so the local value replaces it.
// An upload leaves out what fails the same checks, so the cloud never gets a value this game
// would refuse.
#pragma once
#include "data/store/GameSave.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ProgressionContent;

namespace CloudMerge {

// The global user-data keys, in the order a download asks for them.
extern const std::vector<std::string> globalKeys;
inline constexpr const char* publicLevelKey = "HighestReleasedLevelPublic";

// Where the item and objective names are checked against; the game installs its catalogue.
// Without one (or while it answers null) any non-empty name passes.
void UseCatalogue(std::function<const ProgressionContent*()> catalogue);

// The checks, also for the store's own values.
bool IsLevelId(int levelId);
bool IsKnownItem(const std::string& itemId);
bool IsKnownObjective(const std::string& name);

std::string LevelDataJson(const LevelData& data);
// nullopt when the text is not {"objectives":[booleans]} (or null objectives).
std::optional<LevelData> ParseLevelData(const std::string& text);

// One user-data upload: the pending global fields, then as many of `levels` as still fit.
// Fields and levels that fail the checks are left out and named in `problems`.
struct DataUpload {
    std::map<std::string, std::string> data;
    std::vector<int> packageLevelIds;  // the levels in this upload
    std::vector<std::string> problems;
};
DataUpload BuildDataUpload(const GameSave& save, const std::vector<Level>& levels, int maxEntries);

// One statistics upload: the first `maxEntries` levels; only negative scores of real levels
// become statistics.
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

// Merges the global fields from the cloud's answer (key -> value); a key the answer lacks is
// marked for upload. A changed highest level is marked too, so its public copy follows.
// Returns the problems found, for the log.
std::vector<std::string> MergeGlobalFields(GameSave& save, const std::map<std::string, std::string>& cloud);

// Level ids from 101 up to and including `highestReleasedLevel`, planet by planet.
std::vector<int> LevelKeysUpTo(int highestReleasedLevel);

// Merges the levels' medal flags for the listed ids from the cloud's answer.
std::vector<std::string> MergeLevelData(GameSave& save, const std::vector<int>& levelIds,
                                        const std::map<std::string, std::string>& cloud);

// Merges all of the cloud's statistics (name -> value) into the levels' results; a level with
// a result the cloud lacks is marked for upload.
std::vector<std::string> MergeStatistics(GameSave& save, const std::vector<std::pair<std::string, int>>& statistics);

}  // namespace CloudMerge
