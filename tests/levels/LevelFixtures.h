// A small valid level (the README's example) for the level tests, and helpers to change it.
#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace levelfixtures {

inline const char* const validLevel = R"({
  "format": 1,
  "id": 102,
  "theme": "moon",
  "size": 3,
  "tiles": [
    {"tile": "front,1,0", "shape": "S", "turn": 1},
    {"tile": "up,1,1", "shape": "S", "turn": 1},
    {"tile": "front,1,2", "shape": "S", "turn": 1},
    {"tile": "right,1,0", "shape": "S", "turn": 1},
    {"tile": "right,1,1", "shape": "T", "turn": 2}
  ],
  "astronaut": "front,1,0",
  "ship": {"tile": "right,1,1", "flag": "right,0,1"},
  "stars": [{"tile": "front,1,2"}],
  "settings": {"blockRot": true},
  "tutorial": [
    {"inputType": "swipe",
     "swipeObjects": [{"startObject": "front,0,1", "endObject": "front,1,1"}],
     "objectsToDisplay": [{"kind": "swipe", "tile": "front,0,1", "to": "front,1,1"}]}
  ],
  "challenges": [{"requirementType": "MaxTwists", "value": 2, "expReward": 30}],
  "solution": {"twists": 1, "optimal": true,
               "actions": ["twist front,0,1->front,1,1", "walk front,1,2", "walk right,1,1"]}
})";

inline nlohmann::json Valid() { return nlohmann::json::parse(validLevel); }

}  // namespace levelfixtures
