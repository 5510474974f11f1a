// The level catalogue: one MissionBlock per planet, one MissionData per level (day) of it.
// Authored data (content/catalogue/missions.json, read by CatalogueLoader); pictures are asset
// names that the screens resolve, since the catalogue itself draws nothing.
#pragma once
#include "progression/Challenge.h"

#include <string>
#include <vector>

struct MissionData {
    // In display order, at most three (the panels have three slots). The index of a challenge is
    // the index of its medal flag in the level's saved result.
    std::vector<Challenge> challenges;

    bool operator==(const MissionData&) const = default;
};

struct MissionBlock {
    std::string missionName;            // the planet's display name
    std::string planetImage;            // loading screen, level selection
    std::string levelImage;             // background of the planet's level buttons
    std::string nameImage;              // the planet's name as a picture
    std::string challengeImage;         // shown beside the planet's challenges
    std::vector<MissionData> missions;  // element 0 is day 1

    bool operator==(const MissionBlock&) const = default;
};

struct Missions {
    std::vector<MissionBlock> missionBlocks;  // element 0 is planet 1

    bool operator==(const Missions&) const = default;
};
