// The small Lava levels the road-model and the in-game suites share. The rows are the shared
// straight row (front face's middle row over the edge to the ship on the right face) with a lava
// device on it, so both suites play the same level and a format change is made in one place.
#pragma once
#include "tests/support/SampleLevels.h"

#include <nlohmann/json.hpp>

#include <string>

namespace lavalevels {

// The shared straight row on the Lava planet, without its star, carrying `devices`.
inline nlohmann::json Row(int id, const char* devices)
{
    nlohmann::json j = nlohmann::json::parse(support::straightRowLevel);
    j["id"] = id;
    j["theme"] = "lava";
    j.erase("stars");
    j.erase("challenges");
    j.erase("solution");
    j["devices"] = nlohmann::json::parse(devices);
    return j;
}

// A volcano on the row's last front tile, on its road.
inline std::string VolcanoRow() { return Row(402, R"([{"type": "volcano", "tile": "front,1,2"}])").dump(); }

// The row walked the other way: the ship at its west end, beside a volcano on the bare tile
// above the row.
inline std::string ShipBesideVolcano()
{
    nlohmann::json j = Row(403, R"([{"type": "volcano", "tile": "front,0,1"}])");
    j["astronaut"] = "right,1,1";
    j["ship"] = {{"tile", "front,1,0"}, {"flag", "front,2,0"}};
    return j.dump();
}

// The row's middle an asteroid tile; the astronaut walks fast enough to come back onto it within
// half a second.
inline std::string AsteroidRow()
{
    nlohmann::json j = Row(404, R"([{"type": "asteroidTile", "tile": "front,1,1"}])");
    j["settings"] = {{"walkSpeed", 6}};
    return j.dump();
}

// A random lava group of four crossings on the front face's top-left square; the level's road
// runs along the bottom row and up the right column to the ship across the top edge. From the
// start, the right column's top is as near over the group's top row as along the road.
inline constexpr const char* groupLevel = R"({
  "format": 1, "id": 405, "theme": "lava", "size": 3,
  "tiles": [
    {"tile": "front,0,0", "shape": "X"}, {"tile": "front,0,1", "shape": "X"},
    {"tile": "front,1,0", "shape": "X"}, {"tile": "front,1,1", "shape": "X"},
    {"tile": "front,2,0", "shape": "C", "turn": 0}, {"tile": "front,2,1", "shape": "S", "turn": 1},
    {"tile": "front,2,2", "shape": "C", "turn": 3}, {"tile": "front,1,2", "shape": "S"},
    {"tile": "front,0,2", "shape": "X"}, {"tile": "up,2,2", "shape": "D", "turn": 2}
  ],
  "astronaut": "front,2,0",
  "ship": {"tile": "up,2,2", "flag": "up,2,1"},
  "devices": [{"type": "randomLava", "tile": "front,0,0",
               "group": ["front,0,0", "front,0,1", "front,1,1", "front,1,0"]}]
})";

}  // namespace lavalevels
