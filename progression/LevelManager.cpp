// Level-id arithmetic, level release and the catalogue reference; see LevelManager.h. The ids'
// arithmetic itself is LevelId's.
#include "progression/LevelManager.h"

#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/core/Log.h"

#include <limits>
#include <string>

// Steps level ids forward and back, decides which levels are open to the player and finds a
// level's catalogue entry. Released progress and scores go through to SaveManager; the state held
// here is the shared catalogue pointer and a one-shot release flag. After a win, GetNextLevelID
// may call ReleaseNextLevel, which advances the stored id with NextLevelId, saves, and raises the
// flag that WasLevelReleased later consumes. The catalogue lookups give null until SetMissions has
// run. NextLevelId ignores release state, so a caller that must not offer a locked level uses
// GetNextLevelID.
int LevelManager::NextLevelId(int actualLevelId)
{
    const int day = LevelId::Day(actualLevelId);
    const int planet = LevelId::Planet(actualLevelId);
    // Days are tried before planets: 119 gives 120, 120 rolls over to 201, and 520 fails both
    // tests and comes back unchanged.
    if (day < maxLevelsEachPlanet)
        return LevelId::Make(planet, day + 1);
    if (planet < maxPlanets)
        return LevelId::Make(planet + 1, 1);
    return actualLevelId;
}

int LevelManager::GetNextLevelID(int actualLevelId, bool releaseNextLevel)
{
    // The release has to come before the comparison at the end. With 105 as the highest level,
    // winning 105 first stores 106, which then passes the check and is returned; without the
    // release the answer stays 105.
    if (releaseNextLevel && actualLevelId == HighestLevel())
        ReleaseNextLevel();
    if (actualLevelId >= LevelId::last)
        return actualLevelId;
    const int next = NextLevelId(actualLevelId);
    return next <= HighestLevel() ? next : actualLevelId;
}

int LevelManager::GetPreviousLevelID(int levelIdBefore)
{
    // Day 1 must not take this path: 301 - 1 would be 300, which has no day. It goes on to the
    // planet step and becomes 220.
    if (LevelId::Day(levelIdBefore) >= 2)
        return levelIdBefore - 1;
    const int planet = LevelId::Planet(levelIdBefore);
    if (planet < 2)
        return levelIdBefore;
    return LevelId::Make(planet - 1, maxLevelsEachPlanet);
}

int LevelManager::GetHighestLevelOnPlanet(int planetID)
{
    // With 307 as the highest level, planet 2 gives 20, planet 3 gives 7 and planet 4 gives 1.
    // That 1 does not mean the later planet is open; IsLevelReleased answers that.
    const int highest = HighestLevel();
    const int highestPlanet = LevelId::Planet(highest);
    if (planetID < highestPlanet)
        return maxLevelsEachPlanet;
    if (planetID > highestPlanet)
        return 1;
    return LevelId::Day(highest);
}

int LevelManager::HighestLevel()
{
    if (SaveManager::allLevels)
        return LevelId::last;
    return SaveManager::HighestReleasedLevel();
}

void LevelManager::HighestLevel(int value)
{
    if (!SaveManager::allLevels)
        SaveManager::HighestReleasedLevel(value);
}

void LevelManager::ReleaseNextLevel()
{
    // The stored value, not HighestLevel: the debug switch must not release anything for real.
    const int released = SaveManager::HighestReleasedLevel();
    if (released <= 519) {
        const int next = NextLevelId(released);
        // The stored id and the flag change together, and only on a strict rise, so this method
        // cannot lower progress.
        if (next > released) {
            SaveManager::HighestReleasedLevel(next);
            wasLevelReleased = true;
        }
    }
    // A failed save is logged and not rolled back here, so the flag stays set.
    Result<void> saved = SaveLoad::Save();
    if (!saved)
        Log::Error("LevelManager::ReleaseNextLevel: could not save the game: " + saved.error());
}

bool LevelManager::WasLevelReleased()
{
    const bool released = wasLevelReleased;
    wasLevelReleased = false;
    return released;
}

void LevelManager::SetMissions(std::shared_ptr<const Missions> catalogue)
{
    if (missions == nullptr)
        missions = std::move(catalogue);
}

const MissionBlock* LevelManager::GetMissionBlockByLevelId(int levelId)
{
    if (missions == nullptr)
        return nullptr;
    const int planet = getPlanet(levelId);
    // Checked as a signed number first, because a planet below 1 would wrap to a huge index once
    // cast.
    if (planet < 1 || static_cast<size_t>(planet) > missions->missionBlocks.size()) {
        Log::Error("LevelManager: the catalogue has no planet " + std::to_string(planet) + " (level " + std::to_string(levelId) +
                   ")");
        return nullptr;
    }
    // The pointer is borrowed from the catalogue and must not outlive the shared pointer that owns
    // it, for example across Reset.
    return &missions->missionBlocks[static_cast<size_t>(planet - 1)];
}

const MissionData* LevelManager::GetMissionDataByLevelId(int levelId)
{
    // Tested here as well because GetMissionBlockByLevelId returns null silently when there is no
    // catalogue.
    if (missions == nullptr) {
        Log::Error("LevelManager: no level catalogue registered (level " + std::to_string(levelId) + ")");
        return nullptr;
    }
    const MissionBlock* block = GetMissionBlockByLevelId(levelId);
    if (block == nullptr)
        return nullptr;
    const int day = getLevel(levelId);
    if (day < 1 || static_cast<size_t>(day) > block->missions.size()) {
        Log::Error("LevelManager: the catalogue has no level " + std::to_string(levelId));
        return nullptr;
    }
    return &block->missions[static_cast<size_t>(day - 1)];
}

void LevelManager::SetScoreAtLevel(int score, int levelIdForScore, std::optional<std::vector<bool>> objectives)
{
    SaveManager::SaveScoreForLevel(levelIdForScore, score, std::move(objectives));
}

int LevelManager::GetScoreAtLevel(int levelIdForScore)
{
    const int stored = SaveManager::GetScoreForLevel(levelIdForScore);
    // A damaged file may hold the one negative int that has no positive counterpart.
    if (stored == std::numeric_limits<int>::min())
        return std::numeric_limits<int>::max();
    // Scores are stored negated so that the better result is the larger number: -12045 beats
    // -13010. The sign is dropped here, giving 12045.
    return stored < 0 ? -stored : stored;
}

std::optional<std::vector<bool>> LevelManager::GetObjectivesAtLevel(int levelIdForScore)
{
    return SaveManager::GetObjectiveResultsForLevel(levelIdForScore);
}

void LevelManager::Reset()
{
    missions.reset();
    wasLevelReleased = false;
}
