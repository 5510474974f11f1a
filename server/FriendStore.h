// One-way friend lists: a player adds another without their approval.
#pragma once
#include "platform/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Database;

struct FriendRow {
    std::string playFabId;
    std::optional<std::string> displayName;
};

class FriendStore {
public:
    // No cap is published; this one is generous for a casual game and bounds a list's answer.
    static constexpr int MaxFriends = 1000;

    explicit FriendStore(Database& database) : database(database) {}

    enum class AddOutcome { Added, AlreadyFriends, TooMany };
    Result<AddOutcome> Add(const std::string& playFabId, const std::string& friendId, int64_t nowMs);
    // false when friendId was not on the list.
    Result<bool> Remove(const std::string& playFabId, const std::string& friendId);
    Result<std::vector<FriendRow>> List(const std::string& playFabId);

private:
    Database& database;
};
