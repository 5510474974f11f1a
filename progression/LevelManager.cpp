// Level-id arithmetic, level release and the catalogue reference; see LevelManager.h. The
// planet boundary (day 20), the last planet (ids from 500) and the last id (520) are written
// out as numbers, matching maxPlanets and maxLevelsEachPlanet.
#include "progression/LevelManager.h"

#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/core/Log.h"

#include <limits>
#include <string>

static_assert(LevelManager::maxPlanets * 100 + LevelManager::maxLevelsEachPlanet == 520,
              "the literal level boundaries below assume 5 planets of 20 days");

int LevelManager::NextLevelId(int actualLevelId)
{
    const int day = actualLevelId % 100;
    const int planet = actualLevelId / 100;
    if (day <= 19)
        return planet * 100 + day + 1;
    if (actualLevelId < 500)
        return (planet + 1) * 100 + 1;
    return actualLevelId;
}

int LevelManager::GetNextLevelID(int actualLevelId, bool releaseNextLevel)
{
    if (releaseNextLevel && actualLevelId == HighestLevel())
        ReleaseNextLevel();
    if (actualLevelId >= 520)
        return actualLevelId;
    const int next = NextLevelId(actualLevelId);
    return next <= HighestLevel() ? next : actualLevelId;
}

int LevelManager::GetPreviousLevelID(int levelIdBefore)
{
    const int day = levelIdBefore % 100;
    if (day >= 2)
        return levelIdBefore - 1;
    if (levelIdBefore < 200)
        return levelIdBefore;
    return getPlanet(levelIdBefore) * 100 - 80;
}

int LevelManager::GetHighestLevelOnPlanet(int planetID)
{
    const int highest = HighestLevel();
    const int highestPlanet = highest / 100;
    if (planetID < highestPlanet)
        return 20;
    if (planetID > highestPlanet)
        return 1;
    return highest % 100;
}

int LevelManager::HighestLevel()
{
    if (SaveManager::allLevels)
        return std::stoi(std::to_string(maxPlanets) + std::to_string(maxLevelsEachPlanet));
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
        if (next > released) {
            SaveManager::HighestReleasedLevel(next);
            wasLevelReleased = true;
        }
    }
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
    if (planet < 1 || static_cast<size_t>(planet) > missions->missionBlocks.size()) {
        Log::Error("LevelManager: the catalogue has no planet " + std::to_string(planet) + " (level " +
                   std::to_string(levelId) + ")");
        return nullptr;
    }
    return &missions->missionBlocks[static_cast<size_t>(planet - 1)];
}

const MissionData* LevelManager::GetMissionDataByLevelId(int levelId)
{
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
