// A GameSave as JSON and back, keys in the record's member order: the form `cubehoard-tool save`
// prints and reads.
#pragma once
#include "data/store/GameSave.h"
#include "data/store/GameSaveFormat.h"
#include "platform/core/Result.h"

#include <nlohmann/json.hpp>

class SaveJson {
public:
    // `nulls` are shown as null entries where the file holds them.
    static nlohmann::ordered_json ToJson(const GameSave& save, const GameSaveFormat::StringListNulls& nulls = {});
    // Every member must be present with its type; a list or string may be null. A null entry of
    // a string list is kept in `nulls` when given, refused otherwise.
    static Result<GameSave> FromJson(const nlohmann::ordered_json& json, GameSaveFormat::StringListNulls* nulls = nullptr);
};
