// The player's whole progress: one GameSave record per process, mirrored in the save file.
// The member names and their order are the file's: saved files depend on them, so never rename
// or reorder a member. Null in the file is std::nullopt here.
#pragma once
#include <optional>
#include <string>
#include <vector>

// The challenge results of one level: one flag per challenge, in the catalogue's order.
struct LevelData {
    std::optional<std::vector<bool>> objectives;

    bool operator==(const LevelData&) const = default;
};

// One level's best result and its cloud state.
struct Level {
    int levelId = 0;
    // The best score, negated (twists × 1000 + seconds); 0 means no result yet.
    int score = 0;
    bool syncedStat = false;
    bool syncedData = false;
    LevelData levelData;

    bool operator==(const Level&) const = default;
};

// A running total of one objective kind.
struct ObjectiveStruct {
    int key = 0;
    int currentValue = 0;

    bool operator==(const ObjectiveStruct&) const = default;
};

struct GameSave {
    int hrl = 101;                              // highest released level id
    int exp = 0;                                // collection experience points
    std::optional<std::string> acs = "astro1";  // selected suit id
    std::optional<std::string> ass = "ship1";   // selected ship id
    std::optional<std::vector<Level>> le = std::vector<Level>{};
    std::optional<std::vector<ObjectiveStruct>> Objs = std::vector<ObjectiveStruct>{};
    std::optional<std::vector<std::string>> ObjsCom = std::vector<std::string>{};
    std::optional<std::vector<std::string>> iul = std::vector<std::string>{"astro1", "ship1"};
    std::optional<std::string> playerId = std::string();  // "" or "empty": not claimed by an account
    // True while the field's value is known to equal the cloud copy.
    bool completedObjectivesSynced = true;
    bool collectionExpSynced = true;
    bool shipSkinSynced = true;
    bool charSkinSynced = true;
    bool highestLevelSynced = true;
    bool objectivesSynced = true;
    bool unlocksSynced = true;

    bool operator==(const GameSave&) const = default;
};
