// The behaviour of a level's saved result. The record itself is `Level` in data/store/GameSave.h, whose
// members are the save file's layout and cannot grow methods there; the operations live here,
// header-only, so the player state store can apply them without linking the progression library.
#pragma once
#include "data/store/GameSave.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace LevelRecord {

// A new result record; both cloud flags start false, so it is uploaded at the next transition.
inline Level Make(int nId, int nScore, LevelData nData)
{
    Level level;
    level.levelId = nId;
    level.score = nScore;
    level.levelData = std::move(nData);
    level.syncedStat = false;
    level.syncedData = false;
    return level;
}

// Medal lists count as equal when they hold as many true and false flags, in any order.
inline bool SameMedals(const std::optional<std::vector<bool>>& a, const std::optional<std::vector<bool>>& b)
{
    if (!a.has_value() || !b.has_value())
        return a.has_value() == b.has_value();
    if (a->size() != b->size())
        return false;
    return std::count(a->begin(), a->end(), true) == std::count(b->begin(), b->end(), true);
}

// Takes a new result, `nScore` already negated: keeps the better one (the larger negated value;
// 0 is "no result" and always gives way), and takes the new medal flags when they differ.
// Each change clears its cloud flag. A missing new list never erases stored medals.
inline void UpdateScore(Level& level, int nScore, std::optional<std::vector<bool>> objectives)
{
    if (objectives.has_value() && !SameMedals(level.levelData.objectives, objectives)) {
        level.levelData.objectives = std::move(objectives);
        level.syncedData = false;
    }
    if (level.score < nScore || level.score == 0) {
        level.score = nScore;
        level.syncedStat = false;
    }
}

// The stored score, negated form.
inline int GetScore(const Level& level) { return level.score; }
// A copy of the medal flags, or nullopt when the record has none.
inline std::optional<std::vector<bool>> GetObjectiveResults(const Level& level) { return level.levelData.objectives; }
inline const LevelData& GetData(const Level& level) { return level.levelData; }
inline void SetData(Level& level, LevelData data) { level.levelData = std::move(data); }
inline bool GetSyncedStats(const Level& level) { return level.syncedStat; }
inline void SyncedStats(Level& level, bool synced) { level.syncedStat = synced; }
inline bool GetSyncedData(const Level& level) { return level.syncedData; }
inline void SyncedData(Level& level, bool synced) { level.syncedData = synced; }

}  // namespace LevelRecord
