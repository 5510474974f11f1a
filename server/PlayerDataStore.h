// The client-writable user data of each player: key -> value, Private or Public, last update
// time, and one data version per player that goes up with every accepted update.
#pragma once
#include "platform/core/Result.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Database;

struct DataRecord {
    std::string value;
    bool isPublic = false;
    int64_t updatedMs = 0;
};

struct DataSnapshot {
    int64_t version = 0;
    std::map<std::string, DataRecord> records;
};

struct DataChange {
    std::map<std::string, std::string> writes;
    std::vector<std::string> removals;
    bool isPublic = false;
};

class PlayerDataStore {
public:
    explicit PlayerDataStore(Database& database) : database(database) {}

    // keys nullopt: every key. publicOnly: what another player may see.
    Result<DataSnapshot> Read(const std::string& playFabId, const std::optional<std::vector<std::string>>& keys, bool publicOnly);
    // Applies writes and removals in one transaction; returns the new data version, or nothing
    // (and changes nothing) when the player's keys and values would pass maxBytes in all.
    Result<std::optional<int64_t>> Apply(const std::string& playFabId, const DataChange& change, int64_t nowMs, size_t maxBytes);

private:
    Database& database;
};
