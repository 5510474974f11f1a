// The small levels the suites share, one copy each. Suites that need a variant change a parsed
// copy (nlohmann::json) rather than keeping a near-copy of the text, so a change of the level
// format is made here once.
#pragma once

namespace support {

// One twist: the astronaut's row on the front face is broken in the middle; turning the top row
// down brings the missing straight in. A star on the way, the ship across the right edge.
inline constexpr const char* oneTwistLevel = R"({
  "format": 1, "id": 102, "theme": "moon", "size": 3,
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
  "challenges": [{"requirementType": "MaxTwists", "value": 2, "expReward": 30},
                 {"requirementType": "EqualTwists", "value": 1, "expReward": 20}],
  "solution": {"twists": 1, "optimal": true,
               "actions": ["twist front,0,1->front,1,1", "walk front,1,2", "walk right,1,1"]}
})";

// No twist needed: a straight road along the front face's middle row and over the edge to the
// ship on the right face, one star on the way.
inline constexpr const char* straightRowLevel = R"({
  "format": 1, "id": 101, "theme": "moon", "size": 3,
  "tiles": [
    {"tile": "front,1,0", "shape": "S", "turn": 1},
    {"tile": "front,1,1", "shape": "S", "turn": 1},
    {"tile": "front,1,2", "shape": "S", "turn": 1},
    {"tile": "right,1,0", "shape": "S", "turn": 1},
    {"tile": "right,1,1", "shape": "S", "turn": 1}
  ],
  "astronaut": "front,1,0",
  "ship": {"tile": "right,1,1", "flag": "right,0,1"},
  "stars": [{"tile": "front,1,1"}],
  "challenges": [{"requirementType": "MaxTime", "value": 30, "expReward": 10}],
  "solution": {"twists": 0, "optimal": true, "actions": ["walk front,1,1", "walk front,1,2", "walk right,1,0", "walk right,1,1"]}
})";

}  // namespace support
