// The monotonic merge of two copies of one player's record (the cloud's and this device's, or
// this device's and one it kept aside): nothing either side earned goes away. The highest level
// and experience take the larger value, unlocked items and completed objectives the union,
// objective totals the larger value per kind, a level's medals the OR of both, its result the
// better one. The pieces answer whether the local side changed, so callers know what to upload.
#pragma once
#include "data/store/GameSave.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace RecordMerge {

Level* FindLevel(GameSave& save, int levelId);
const Level* FindLevel(const GameSave& save, int levelId);

bool UnionInto(std::optional<std::vector<std::string>>& local, const std::vector<std::string>& other);
bool SameSet(const std::optional<std::vector<std::string>>& a, const std::vector<std::string>& b);
bool MaxPerKey(std::optional<std::vector<ObjectiveStruct>>& local, const std::vector<ObjectiveStruct>& other);
std::map<int, int> TotalsByKey(const std::vector<ObjectiveStruct>& totals);
bool OrMedals(std::optional<std::vector<bool>>& local, const std::optional<std::vector<bool>>& other);
// Scores are stored negated: the larger is the better; 0 means no result and always gives way.
bool TakeBetterScore(int& local, int other);

// Merges another record of the same account into `into`; whatever changes is marked for upload
// (its flag false). A suit or ship the other record chose and never uploaded is taken.
// Answers whether anything changed.
bool MergeRecords(GameSave& into, const GameSave& other);

// True when `record` holds at least everything `earned` holds (the highest level, experience,
// items, completed objectives, totals and each level's medals and result); `missing` names the
// first thing it lacks.
bool HoldsAllOf(const GameSave& record, const GameSave& earned, std::string* missing = nullptr);

}  // namespace RecordMerge
