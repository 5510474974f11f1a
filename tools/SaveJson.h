// A GameSave as JSON and back, keys in the record's member order: the form `cubehoard-tool save`
// prints and reads.
#pragma once
#include "data/store/GameSave.h"
#include "platform/core/Result.h"

#include <nlohmann/json.hpp>

class SaveJson {
public:
    static nlohmann::ordered_json ToJson(const GameSave& save);
    // Every member must be present with its type; a list or string may be null.
    static Result<GameSave> FromJson(const nlohmann::ordered_json& json);
};
