// Level ids (planet * 100 + day, 101 to 520), their arithmetic, the rule that winning the highest
// released level releases the next one, and the reference to the level catalogue. Static only:
// everything persistent lives in the player state store (SaveManager).
#pragma once
#include "progression/LevelId.h"
#include "progression/Missions.h"

#include <memory>
#include <optional>
#include <vector>

class LevelManager {
public:
    static constexpr int maxPlanets = LevelId::maxPlanets;
    static constexpr int maxLevelsEachPlanet = LevelId::daysPerPlanet;

    // The catalogue; null until the level selection screen registers one (inside a level scene
    // opened on its own there is none).
    static inline std::shared_ptr<const Missions> missions;
    // Set when ReleaseNextLevel raised the highest released level; cleared by WasLevelReleased.
    static inline bool wasLevelReleased = false;

    static int getPlanet(int levelId) { return LevelId::Planet(levelId); }
    static int getLevel(int levelId) { return LevelId::Day(levelId); }
    static int getMaxLevelId() { return LevelId::last; }
    static int BuildLevelId(int planet, int day) { return LevelId::Make(planet, day); }

    // The level after `actualLevelId`: the next day, the first day of the next planet after day
    // 20, and 520 stays 520.
    static int NextLevelId(int actualLevelId);
    // The level to offer after a win; with `releaseNextLevel`, winning the highest released level
    // releases its successor first. Winning an older level releases nothing.
    static int GetNextLevelID(int actualLevelId, bool releaseNextLevel);
    // The level before: 101 stays 101, day 1 goes to day 20 of the planet before.
    static int GetPreviousLevelID(int levelIdBefore);
    // The highest released day on `planetID`: 20 for earlier planets, 1 for later ones.
    static int GetHighestLevelOnPlanet(int planetID);

    // The highest released level id; 520 while the debug switch allLevels is on (and setting
    // it then changes nothing).
    static int HighestLevel();
    static void HighestLevel(int value);
    static bool IsLevelReleased(int levelId) { return HighestLevel() >= levelId; }
    // Raises the stored highest released level by one level (ignoring allLevels) and saves.
    static void ReleaseNextLevel();
    // Whether a release happened since the last call.
    static bool WasLevelReleased();

    // Keeps the first catalogue registered in the run; later calls are ignored.
    static void SetMissions(std::shared_ptr<const Missions> catalogue);
    // The planet's block; null without a catalogue, or (with an error logged) for a planet the
    // catalogue lacks.
    static const MissionBlock* GetMissionBlockByLevelId(int levelId);
    // The level's configuration; null (with an error logged) without a catalogue or for a level
    // it lacks.
    static const MissionData* GetMissionDataByLevelId(int levelId);

    // Stores a win's positive score (twists * 1000 + seconds) and merged medal flags; saves.
    static void SetScoreAtLevel(int score, int levelIdForScore, std::optional<std::vector<bool>> objectives);
    // The best score as a positive number; 0 when the level was never won.
    static int GetScoreAtLevel(int levelIdForScore);
    // A copy of the level's medal flags; nullopt when the level has no result.
    static std::optional<std::vector<bool>> GetObjectivesAtLevel(int levelIdForScore);

    // Forgets the catalogue and the release flag (a new run; tests).
    static void Reset();
};
