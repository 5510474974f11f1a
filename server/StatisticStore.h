// Player statistics (32-bit values, one per player and name) and the leaderboards ranked from
// them: highest value first, ties to whoever reached the value first, then by player id, so the
// order never changes between two reads.
#pragma once
#include "platform/core/Result.h"
#include "server/ServerConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Database;
class Query;

struct StatisticValue {
    std::string name;
    int64_t value = 0;
    int64_t version = 0;
};

struct LeaderboardRow {
    std::string playFabId;
    std::optional<std::string> displayName;
    int64_t value = 0;
    int64_t position = 0;
};

class StatisticStore {
public:
    // Distinct statistic names per title, as the service allows.
    static constexpr int MaxStatisticsPerTitle = 300;

    StatisticStore(Database& database, const ServerConfig& config) : database(database), config(config) {}

    enum class UpdateOutcome { Updated, Overflow, TooManyStatistics };
    // All updates or none.
    Result<UpdateOutcome> Update(const std::string& playFabId, const std::vector<StatisticValue>& updates, int64_t nowMs);
    // names nullopt: every statistic of the player.
    Result<std::vector<StatisticValue>> Read(const std::string& playFabId, const std::optional<std::vector<std::string>>& names);
    // Position is the place on the whole leaderboard in both calls; the friends' board holds the
    // player and the players on their friend list.
    Result<std::vector<LeaderboardRow>> Leaderboard(const std::string& name, int64_t start, int64_t count);
    Result<std::vector<LeaderboardRow>> FriendLeaderboard(const std::string& name, const std::string& playFabId, int64_t start,
                                                          int64_t count);

private:
    Database& database;
    const ServerConfig& config;
};
