// The portal level the Jungle suites share: two rows on the front face that no road joins, the
// start row with portal A and the ship's row with portal B; portal C, alone in the back face's
// middle, has no road beside it on its face (arriving there is the "Portal" death).
#pragma once
#include <string>

namespace jungletests {

inline std::string PortalRows(int travelLimit)
{
    const std::string limit = std::to_string(travelLimit);
    return R"({
  "format": 1, "id": 301, "theme": "jungle", "size": 3,
  "tiles": [
    {"tile": "front,1,0", "shape": "S", "turn": 1},
    {"tile": "front,1,1", "shape": "S", "turn": 1},
    {"tile": "front,2,1", "shape": "S", "turn": 1},
    {"tile": "front,2,2", "shape": "S", "turn": 1},
    {"tile": "back,1,1", "shape": "X"}
  ],
  "astronaut": "front,1,0",
  "ship": {"tile": "front,2,2", "flag": "right,2,0"},
  "challenges": [{"requirementType": "UsePortals", "value": 2, "expReward": 10}],
  "devices": [
    {"type": "portal", "tile": "front,1,1", "travelLimit": )" +
           limit + R"(},
    {"type": "portal", "tile": "front,2,1", "travelLimit": )" +
           limit + R"(},
    {"type": "portal", "tile": "back,1,1", "travelLimit": )" +
           limit + R"(}
  ],
  "solution": {"twists": 0, "optimal": true,
               "actions": ["walk front,1,1", "walk front,2,1", "walk front,2,2"]}
})";
}

}  // namespace jungletests
