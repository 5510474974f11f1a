// Statistics and leaderboard calls; see StatisticHandlers.h.
#include "server/StatisticHandlers.h"

#include "platform/core/Log.h"
#include "server/RequestReader.h"
#include "server/ResultJson.h"
#include "server/Router.h"
#include "server/ServerContext.h"

#include <cstdint>
#include <limits>
#include <set>

using nlohmann::json;
using wire::ErrorCode;
using Need = RequestReader::Need;

namespace {
// A value sent must fit in 32 signed bits, the same range the store enforces on the result after
// aggregation.
constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// Checks the whole list before the store is called, so a bad entry anywhere in it means nothing is
// written. The store then applies the updates together or not at all.
Reply UpdatePlayerStatistics(ServerContext& ctx, const Call& call)
{
    if (!ctx.config.clientMayPostStatistics)
        return ApiError::Make(ErrorCode::APINotEnabledForGameClientAccess, "Clients may not post statistics for this title");
    RequestReader reader(call.body);
    const json* list = reader.Array(wire::field::Statistics, StatisticHandlers::MaxUpdatesPerCall, Need::Required);
    if (!reader.ok())
        return reader.Error();
    std::vector<StatisticValue> updates;
    std::set<std::string> seen;
    for (const json& item : *list) {
        if (!item.is_object())
            return ApiError::Field(wire::field::Statistics, "Entries must be objects.");
        RequestReader entry(item);
        std::optional<std::string> name = entry.String(wire::field::StatisticName, wire::MaxStatisticNameLength, Need::Required);
        std::optional<int64_t> value = entry.Integer(wire::field::Value, Int32Min, Int32Max, Need::Required);
        std::optional<int64_t> version = entry.Integer(wire::field::Version, 0, std::numeric_limits<uint32_t>::max());
        // One check covers the three reads above, and it has to come before name and value are
        // dereferenced. A missing version is fine and means the current one.
        if (!entry.ok())
            return entry.Error();
        // Statistics here never reset, so 0 is the only version there is.
        if (version && *version != 0)
            return ApiError::Make(ErrorCode::StatisticVersionInvalid,
                                  "Statistic version " + std::to_string(*version) + " does not exist");
        // With no statistics configured, any name passes here, and only the store's limit on
        // distinct names applies. The rule's bounds are tested against the value sent, before the
        // store aggregates it.
        if (!ctx.config.statistics.empty()) {
            const StatisticRule* rule = ctx.config.StatisticFor(*name);
            if (!rule)
                return ApiError::Make(ErrorCode::StatisticNotFound, "Statistic " + *name + " is not defined for this title");
            if (*value < rule->minValue || *value > rule->maxValue)
                return ApiError::Field(wire::field::Statistics, "The value of " + *name + " must be from " +
                                                                    std::to_string(rule->minValue) + " to " +
                                                                    std::to_string(rule->maxValue) + ".");
        }
        // The store reads the player's old values once and works out each update from them, so a
        // repeated name would not build on its first entry: a Sum at 10 sent 5 and 7 would give 15
        // and 17, never 22.
        if (!seen.insert(*name).second)
            return ApiError::Make(ErrorCode::DuplicateStatisticName, "Statistic " + *name + " is named twice");
        updates.push_back(StatisticValue{*name, *value, 0});
    }
    Result<StatisticStore::UpdateOutcome> outcome = ctx.statistics->Update(call.playFabId, updates, call.nowMs);
    // A database failure is told apart from a refused update: its text goes to the log, and the
    // client gets only the general error.
    if (!outcome) {
        Log::Error("statistics update failed: " + outcome.error());
        return ApiError::Internal();
    }
    switch (*outcome) {
    // Also the answer when nothing changed, such as 40 sent to a Max statistic that stands at 50.
    case StatisticStore::UpdateOutcome::Updated: return Reply::Empty();
    case StatisticStore::UpdateOutcome::Overflow:
        return ApiError::Make(ErrorCode::StatisticValueAggregationOverflow, "The statistic's total would overflow");
    case StatisticStore::UpdateOutcome::TooManyStatistics:
        return ApiError::Make(ErrorCode::StatisticCountLimitExceeded, "The title has its maximum number of statistics");
    }
    return ApiError::Internal();
}

Reply GetPlayerStatistics(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    std::optional<std::vector<std::string>> names =
        reader.StringList(wire::field::StatisticNames, StatisticStore::MaxStatisticsPerTitle, wire::MaxStatisticNameLength);
    const json* versions = reader.Array(wire::field::StatisticNameVersions, StatisticStore::MaxStatisticsPerTitle);
    if (!reader.ok())
        return reader.Error();
    // Left without a value when the request names nothing, which makes the store return all of the
    // player's statistics. An empty list is different: it matches none.
    std::optional<std::vector<std::string>> wanted = names;
    std::set<std::pair<std::string, int64_t>> versionFilter;
    // A plain list of names wins: the name and version pairs are then neither checked nor applied.
    if (!names && versions) {
        wanted.emplace();
        for (const json& item : *versions) {
            if (!item.is_object())
                return ApiError::Field(wire::field::StatisticNameVersions, "Entries must be objects.");
            RequestReader entry(item);
            std::optional<std::string> name =
                entry.String(wire::field::StatisticName, wire::MaxStatisticNameLength, Need::Required);
            std::optional<int64_t> version =
                entry.Integer(wire::field::Version, 0, std::numeric_limits<uint32_t>::max(), Need::Required);
            if (!entry.ok())
                return entry.Error();
            wanted->push_back(*name);
            versionFilter.insert({*name, *version});
        }
    }
    Result<std::vector<StatisticValue>> values = ctx.statistics->Read(call.playFabId, wanted);
    if (!values) {
        Log::Error("statistics read failed: " + values.error());
        return ApiError::Internal();
    }
    // The store filters by name only, so versions are matched here. Uploads are stored as version
    // 0, so a request for version 3 of a statistic leaves it out of the answer rather than
    // failing.
    if (!versionFilter.empty())
        std::erase_if(*values, [&](const StatisticValue& v) { return !versionFilter.count({v.name, v.version}); });
    return json{{wire::field::Statistics, ResultJson::Statistics(*values)}};
}

// Serves both boards. StartPosition counts rows of the chosen board, but Position is the
// zero-based place among all players: the best of a player's friends, with 41 players ahead, is
// listed first with position 41.
Reply Leaderboard(ServerContext& ctx, const Call& call, bool friendsOnly)
{
    RequestReader reader(call.body);
    std::optional<std::string> name = reader.String(wire::field::StatisticName, wire::MaxStatisticNameLength, Need::Required);
    std::optional<int64_t> start = reader.Integer(wire::field::StartPosition, 0, Int32Max);
    std::optional<int64_t> count = reader.Integer(wire::field::MaxResultsCount, 0, wire::MaxLeaderboardResults);
    std::optional<int64_t> version = reader.Integer(wire::field::Version, Int32Min, Int32Max);
    bool useVersion = reader.Bool(wire::field::UseSpecificVersion);
    // Kept apart from the reader's own errors, so a malformed request is reported before a profile
    // field that may not be shown.
    std::optional<ApiError> notAllowed;
    std::optional<ProfileView> view = ResultJson::ReadProfileConstraints(reader, notAllowed);
    if (!reader.ok())
        return reader.Error();
    if (notAllowed)
        return *notAllowed;
    // A version counts only when UseSpecificVersion is set; otherwise it is ignored, and the flag
    // without a version gives the current board.
    if (useVersion && version && *version != 0)
        return ApiError::Make(ErrorCode::LeaderboardVersionNotAvailable, "Only the current leaderboard version exists");
    int64_t first = start.value_or(0);
    // Zero is accepted and gives an empty page, as does a start past the last player.
    int64_t max = count.value_or(wire::DefaultLeaderboardResults);
    Result<std::vector<LeaderboardRow>> rows = friendsOnly ? ctx.statistics->FriendLeaderboard(*name, call.playFabId, first, max)
                                                           : ctx.statistics->Leaderboard(*name, first, max);
    if (!rows) {
        Log::Error("leaderboard read failed: " + rows.error());
        return ApiError::Internal();
    }
    // Made an array from the outset, so that an empty page is sent as [] and not as null.
    json entries = json::array();
    for (const LeaderboardRow& row : *rows) {
        json entry = {
            {wire::field::PlayFabId, row.playFabId}, {wire::field::StatValue, row.value}, {wire::field::Position, row.position}};
        if (row.displayName)
            entry[wire::field::DisplayName] = *row.displayName;
        if (view)
            entry[wire::field::Profile] = ResultJson::Profile(row.playFabId, row.displayName, *view);
        entries.push_back(entry);
    }
    return json{{wire::field::Leaderboard, entries}, {wire::field::Version, 0}};
}
}  // namespace

namespace StatisticHandlers {
// The handlers keep a reference to ctx, so it must outlive the router's use of them. They take the
// player from call.playFabId without checking it, which is why each is registered with
// Auth::Session.
void Register(Router& router, ServerContext& ctx)
{
    using Auth = Router::Auth;
    router.Add(wire::op::UpdatePlayerStatistics, Auth::Session, [&ctx](const Call& c) { return UpdatePlayerStatistics(ctx, c); });
    router.Add(wire::op::GetPlayerStatistics, Auth::Session, [&ctx](const Call& c) { return GetPlayerStatistics(ctx, c); });
    router.Add(wire::op::GetLeaderboard, Auth::Session, [&ctx](const Call& c) { return Leaderboard(ctx, c, false); });
    router.Add(wire::op::GetFriendLeaderboard, Auth::Session, [&ctx](const Call& c) { return Leaderboard(ctx, c, true); });
}
}  // namespace StatisticHandlers
