// The shared one-twist level, as the level-format tests use it: with the optional settings and a
// tutorial step, so every part of the format is present; and helpers to change it.
#pragma once
#include "tests/support/SampleLevels.h"

#include <nlohmann/json.hpp>

#include <string>

namespace levelfixtures {

inline nlohmann::json Valid()
{
    nlohmann::json j = nlohmann::json::parse(support::oneTwistLevel);
    // One challenge: an EqualTwists challenge is tied to the par, which some fault cases change.
    j["challenges"].erase(1);
    j["settings"] = {{"blockRot", true}};
    j["tutorial"] = nlohmann::json::parse(R"([
    {"inputType": "swipe",
     "swipeObjects": [{"startObject": "front,0,1", "endObject": "front,1,1"}],
     "objectsToDisplay": [{"kind": "swipe", "tile": "front,0,1", "to": "front,1,1"}]}
  ])");
    return j;
}

// The same as text, one key a line.
inline const std::string validLevel = Valid().dump(2);

}  // namespace levelfixtures
