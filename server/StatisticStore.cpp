// Statistics and leaderboards; see StatisticStore.h.
#include "server/StatisticStore.h"

#include "server/Database.h"
#include "server/SqlConnection.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <tuple>

namespace {
constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// A page walks the ranking index (name, value DESC, achieved_ms, player_id) from the first
// player on value ?4 or below, skipping ?3 of them: a page far down the board first finds the
// value its start stands on from the counts below, so it never walks the players above it (a
// page near the end of a million players took 2.6 s that way). SQLite is told the index;
// PostgreSQL's planner picks it by itself and takes no such hint.
const char* PageSql = "SELECT s.player_id, p.display_name, s.value FROM statistics s INDEXED BY statistics_ranking "
                      "JOIN players p ON p.id = s.player_id WHERE s.name = ?1 AND s.value <= ?4 "
                      "ORDER BY s.value DESC, s.achieved_ms ASC, s.player_id ASC LIMIT ?2 OFFSET ?3";
const char* PagePostgresSql = "SELECT s.player_id, p.display_name, s.value FROM statistics s "
                              "JOIN players p ON p.id = s.player_id WHERE s.name = ?1 AND s.value <= ?4 "
                              "ORDER BY s.value DESC, s.achieved_ms ASC, s.player_id ASC LIMIT ?2 OFFSET ?3";
// The players in each range of one level within a range of the level above, highest first.
const char* RangesSql = "SELECT bucket, SUM(players) FROM statistic_counts WHERE name = ?1 AND level = ?2 AND bucket >= ?3 "
                        "AND bucket < ?4 GROUP BY bucket HAVING SUM(players) > 0 ORDER BY bucket DESC";
// A place is read from counts kept beside the statistics rather than by counting the index
// entries ahead, which grows with the place (39 ms for the middle of a million players). The
// counts form a tree over the 32-bit value: level 1 counts the players in each of 256 ranges of
// values, level 2 each range's 256 sub-ranges, and so on down to level 4, one value each. The
// players on higher values are the higher ranges within the value's own range at each level: at
// most 4 x 255 rows, wherever the player stands. Players on the very same value are then counted
// through the ranking index. The counts change in the transaction that changes the values, so a
// snapshot always sees the two agree, whichever server instance wrote them.
const char* AheadSql =
    "SELECT (SELECT COALESCE(SUM(players), 0) FROM statistic_counts WHERE name = ?1 AND level = 1 AND bucket > ?2) + "
    "(SELECT COALESCE(SUM(players), 0) FROM statistic_counts WHERE name = ?1 AND level = 2 AND bucket > ?3 AND bucket < ?4) + "
    "(SELECT COALESCE(SUM(players), 0) FROM statistic_counts WHERE name = ?1 AND level = 3 AND bucket > ?5 AND bucket < ?6) + "
    "(SELECT COALESCE(SUM(players), 0) FROM statistic_counts WHERE name = ?1 AND level = 4 AND bucket > ?7 AND bucket < ?8) + "
    "(SELECT COUNT(*) FROM statistics INDEXED BY statistics_ranking WHERE name = ?1 AND value = ?9 AND "
    "(achieved_ms < ?10 OR (achieved_ms = ?10 AND player_id < ?11)))";
const char* AheadPostgresSql =
    "SELECT (SELECT COALESCE(SUM(players), 0) FROM statistic_counts WHERE name = ?1 AND level = 1 AND bucket > ?2) + "
    "(SELECT COALESCE(SUM(players), 0) FROM statistic_counts WHERE name = ?1 AND level = 2 AND bucket > ?3 AND bucket < ?4) + "
    "(SELECT COALESCE(SUM(players), 0) FROM statistic_counts WHERE name = ?1 AND level = 3 AND bucket > ?5 AND bucket < ?6) + "
    "(SELECT COALESCE(SUM(players), 0) FROM statistic_counts WHERE name = ?1 AND level = 4 AND bucket > ?7 AND bucket < ?8) + "
    "(SELECT COUNT(*) FROM statistics WHERE name = ?1 AND value = ?9 AND "
    "(achieved_ms < ?10 OR (achieved_ms = ?10 AND player_id < ?11)))";
constexpr int CountLevels = 4;
// The value as an unsigned 32-bit key, so higher values have higher keys and every range holds
// 256 of the next level's.
uint64_t CountKey(int64_t value) { return static_cast<uint64_t>(value - Int32Min); }
int64_t Bucket(int64_t value, int level) { return static_cast<int64_t>(CountKey(value) >> (8 * (CountLevels - level))); }

// On PostgreSQL the two wide levels are split into stripes by player: every new player's first
// result lands in the same few wide ranges, and a single row there would have them all queue on
// its lock until each one's commit is flushed. A place adds the stripes up, so which stripe a
// change lands in never matters to it; SQLite writes one transaction at a time and keeps one.
constexpr int StripedLevels = 2;
constexpr int Stripes = 16;
int StripeOf(const std::string& playFabId, int level, SqlDialect dialect)
{
    if (dialect == SqlDialect::SQLite || level > StripedLevels)
        return 0;
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : playFabId)
        hash = (hash ^ c) * 16777619u;
    return static_cast<int>(hash % Stripes);
}

// Changes to the counts, as {"n", "l", "b", "s", "d"} entries in the order of the key, so two
// uploads that change the same rows lock them in the same order.
using CountKeyOf = std::tuple<std::string, int, int64_t, int>;
void CountChange(std::map<CountKeyOf, int64_t>& changes, const std::string& name, const std::string& playFabId, int64_t value,
                 int64_t delta, SqlDialect dialect)
{
    for (int level = 1; level <= CountLevels; ++level)
        changes[{name, level, Bucket(value, level), StripeOf(playFabId, level, dialect)}] += delta;
}
const char* CountsSql = "INSERT INTO statistic_counts (name, level, bucket, stripe, players) "
                        "SELECT json_extract(value, '$.n'), json_extract(value, '$.l'), json_extract(value, '$.b'), "
                        "json_extract(value, '$.s'), json_extract(value, '$.d') FROM json_each(?1) WHERE true "
                        "ON CONFLICT (name, level, bucket, stripe) DO UPDATE SET players = players + excluded.players";
const char* CountsPostgresSql = "INSERT INTO statistic_counts (name, level, bucket, stripe, players) "
                                "SELECT u.n, u.l, u.b, u.s, u.d FROM json_to_recordset(CAST(?1 AS json)) "
                                "AS u(n text, l integer, b bigint, s integer, d bigint) "
                                "ON CONFLICT (name, level, bucket, stripe) DO UPDATE SET players = statistic_counts.players + "
                                "excluded.players";
// Ranges nobody holds any more are dropped, so the counts stay as many as the values held. On
// SQLite one key at a time, as its planner reads a list of keys through the name alone (every
// count of the statistic); PostgreSQL's joins the list to the key in one round trip.
const char* EmptiedCountSql = "DELETE FROM statistic_counts WHERE name = ? AND level = ? AND bucket = ? AND stripe = ? "
                              "AND players = 0";
const char* EmptiedCountsPostgresSql = "DELETE FROM statistic_counts c USING json_to_recordset(CAST(?1 AS json)) "
                                       "AS u(n text, l integer, b bigint, s integer) WHERE c.name = u.n AND c.level = u.l "
                                       "AND c.bucket = u.b AND c.stripe = u.s AND c.players = 0";
// The friends' board starts from the friend list (CROSS JOIN keeps that order of the loops)
// and looks each friend's value up by primary key.
const char* FriendsSql = "SELECT s.player_id, p.display_name, s.value, s.achieved_ms FROM "
                         "(SELECT CAST(?2 AS TEXT) AS id UNION SELECT friend_id FROM friends WHERE player_id = ?2) f "
                         "CROSS JOIN statistics s ON s.player_id = f.id AND s.name = ?1 "
                         "JOIN players p ON p.id = s.player_id "
                         "ORDER BY s.value DESC, s.achieved_ms ASC, s.player_id ASC LIMIT ?3 OFFSET ?4";
const char* FriendsPostgresSql = "SELECT s.player_id, p.display_name, s.value, s.achieved_ms FROM "
                                 "(SELECT CAST(?2 AS TEXT) AS id UNION SELECT friend_id FROM friends WHERE player_id = ?2) f "
                                 "JOIN statistics s ON s.player_id = f.id AND s.name = ?1 "
                                 "JOIN players p ON p.id = s.player_id "
                                 "ORDER BY s.value DESC, s.achieved_ms ASC, s.player_id ASC LIMIT ?3 OFFSET ?4";
// A player's changed values, written by one statement from a JSON list of {"n": name, "v": value}.
// SQLite wants the WHERE to tell its upsert from a join's ON.
const char* UpsertSql = "INSERT INTO statistics (player_id, name, value, version, achieved_ms) "
                        "SELECT ?1, json_extract(value, '$.n'), json_extract(value, '$.v'), 0, ?3 FROM json_each(?2) WHERE true "
                        "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, achieved_ms = excluded.achieved_ms";
const char* UpsertPostgresSql = "INSERT INTO statistics (player_id, name, value, version, achieved_ms) "
                                "SELECT ?1, u.n, u.v, 0, ?3 FROM json_to_recordset(CAST(?2 AS json)) AS u(n text, v bigint) "
                                "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, "
                                "achieved_ms = excluded.achieved_ms";
// Taken (for the rest of the transaction) by whoever adds a name to the title's statistics, so
// two uploads cannot both take the last free place.
constexpr int64_t NamesLockKey = 7405002;

enum class NameCheck { Known, New, Full };
Result<NameCheck> CheckName(SqlConnection& db, const std::string& name)
{
    Result<Query> known = db.Prepare("SELECT CASE WHEN EXISTS (SELECT 1 FROM statistic_names WHERE name = ?) THEN 1 ELSE 0 END, "
                                     "(SELECT COUNT(*) FROM statistic_names)");
    if (!known)
        return known.TakeError();
    known->Bind(1, name);
    Result<bool> row = known->Step();
    if (!row)
        return row.TakeError();
    if (known->Int(0) != 0)
        return NameCheck::Known;
    return known->Int(1) >= StatisticStore::MaxStatisticsPerTitle ? NameCheck::Full : NameCheck::New;
}
}  // namespace

Result<StatisticStore::UpdateOutcome> StatisticStore::Update(const std::string& playFabId,
                                                             const std::vector<StatisticValue>& updates, int64_t nowMs)
{
    // All updates or none: a refused one undoes those before it. On PostgreSQL this runs at READ
    // COMMITTED: every player writes the same few statistics, and under serializable isolation
    // their neighbouring rows made concurrent uploads fail each other. The player's own row lock
    // stands in: it keeps two uploads of one player from both reading the old values (a lost Sum
    // or a Max taken from the wrong one), and the title's names are counted under a lock of
    // their own, taken only when a new name comes.
    return database.Write<UpdateOutcome>(
        [&](SqlConnection& db) -> Result<UpdateOutcome> {
            const bool postgres = db.Dialect() == SqlDialect::PostgreSQL;
            if (postgres) {
                Result<Query> lock = db.Prepare("SELECT 1 FROM players WHERE id = ? FOR UPDATE");
                if (!lock)
                    return lock.TakeError();
                if (Result<void> r = lock->Bind(1, playFabId).Run(); !r)
                    return r.TakeError();
            }
            std::map<std::string, int64_t> current;
            {
                Result<Query> q = db.Prepare("SELECT name, value FROM statistics WHERE player_id = ?");
                if (!q)
                    return q.TakeError();
                q->Bind(1, playFabId);
                for (;;) {
                    Result<bool> row = q->Step();
                    if (!row)
                        return row.TakeError();
                    if (!*row)
                        break;
                    current[q->Text(0)] = q->Int(1);
                }
            }
            bool namesLocked = false;
            nlohmann::json changed = nlohmann::json::array();
            std::map<CountKeyOf, int64_t> counts;
            for (const StatisticValue& update : updates) {
                auto found = current.find(update.name);
                if (found == current.end()) {
                    Result<NameCheck> known = CheckName(db, update.name);
                    if (!known)
                        return known.TakeError();
                    if (*known == NameCheck::New && postgres && !namesLocked) {
                        // Counted again behind the lock: another upload may have just added one.
                        if (Result<void> r = db.Exec("SELECT pg_advisory_xact_lock(" + std::to_string(NamesLockKey) + ")"); !r)
                            return r.TakeError();
                        namesLocked = true;
                        known = CheckName(db, update.name);
                        if (!known)
                            return known.TakeError();
                    }
                    if (*known == NameCheck::Full)
                        return UpdateOutcome::TooManyStatistics;
                    if (*known == NameCheck::New) {
                        Result<Query> add = db.Prepare("INSERT INTO statistic_names (name) VALUES (?) ON CONFLICT DO NOTHING");
                        if (!add)
                            return add.TakeError();
                        if (Result<void> r = add->Bind(1, update.name).Run(); !r)
                            return r.TakeError();
                    }
                }
                int64_t next = update.value;
                if (found != current.end()) {
                    int64_t was = found->second;
                    switch (config.AggregationFor(update.name)) {
                    case Aggregation::Last: next = update.value; break;
                    case Aggregation::Max: next = std::max(was, update.value); break;
                    case Aggregation::Min: next = std::min(was, update.value); break;
                    case Aggregation::Sum: next = was + update.value; break;
                    }
                }
                if (next < Int32Min || next > Int32Max)
                    return UpdateOutcome::Overflow;
                if (found != current.end() && found->second == next)
                    continue;  // unchanged: keeps its place among equal values
                changed.push_back({{"n", update.name}, {"v", next}});
                if (found != current.end())
                    CountChange(counts, update.name, playFabId, found->second, -1, db.Dialect());
                CountChange(counts, update.name, playFabId, next, +1, db.Dialect());
            }
            if (changed.empty())
                return UpdateOutcome::Updated;
            // One statement for all of them: on PostgreSQL each statement is a round trip.
            Result<Query> q = db.Prepare(db.Sql(UpsertSql, UpsertPostgresSql));
            if (!q)
                return q.TakeError();
            q->Bind(1, playFabId).Bind(2, std::string_view(changed.dump())).Bind(3, nowMs);
            if (Result<void> r = q->Run(); !r)
                return r.TakeError();
            nlohmann::json countRows = nlohmann::json::array();
            nlohmann::json lowered = nlohmann::json::array();
            for (const auto& [key, delta] : counts) {
                if (delta == 0)
                    continue;  // a level whose range the value stayed in
                const auto& [name, level, bucket, stripe] = key;
                countRows.push_back({{"n", name}, {"l", level}, {"b", bucket}, {"s", stripe}, {"d", delta}});
                if (delta < 0)
                    lowered.push_back(countRows.back());
            }
            if (!countRows.empty()) {
                Result<Query> add = db.Prepare(db.Sql(CountsSql, CountsPostgresSql));
                if (!add)
                    return add.TakeError();
                if (Result<void> r = add->Bind(1, std::string_view(countRows.dump())).Run(); !r)
                    return r.TakeError();
            }
            if (!lowered.empty() && postgres) {
                Result<Query> drop = db.Prepare(EmptiedCountsPostgresSql);
                if (!drop)
                    return drop.TakeError();
                if (Result<void> r = drop->Bind(1, std::string_view(lowered.dump())).Run(); !r)
                    return r.TakeError();
            }
            for (const nlohmann::json& key : lowered) {
                if (postgres)
                    break;
                Result<Query> drop = db.Prepare(EmptiedCountSql);
                if (!drop)
                    return drop.TakeError();
                drop->Bind(1, std::string_view(key["n"].get_ref<const std::string&>()))
                    .Bind(2, key["l"].get<int64_t>())
                    .Bind(3, key["b"].get<int64_t>())
                    .Bind(4, key["s"].get<int64_t>());
                if (Result<void> r = drop->Run(); !r)
                    return r.TakeError();
            }
            return UpdateOutcome::Updated;
        },
        [](UpdateOutcome outcome) { return outcome == UpdateOutcome::Updated; }, WriteIsolation::Locking);
}

Result<std::vector<StatisticValue>> StatisticStore::Read(const std::string& playFabId,
                                                         const std::optional<std::vector<std::string>>& names)
{
    return database.Read<std::vector<StatisticValue>>([&](SqlConnection& db) -> Result<std::vector<StatisticValue>> {
        std::vector<StatisticValue> values;
        Result<Query> q = db.Prepare("SELECT name, value, version FROM statistics WHERE player_id = ? ORDER BY name");
        if (!q)
            return q.TakeError();
        q->Bind(1, playFabId);
        for (;;) {
            Result<bool> row = q->Step();
            if (!row)
                return row.TakeError();
            if (!*row)
                break;
            StatisticValue v{q->Text(0), q->Int(1), q->Int(2)};
            if (names) {
                bool wanted = false;
                for (const std::string& n : *names)
                    wanted = wanted || n == v.name;
                if (!wanted)
                    continue;
            }
            values.push_back(v);
        }
        return values;
    });
}

Result<std::vector<LeaderboardRow>> StatisticStore::Leaderboard(const std::string& name, int64_t start, int64_t count)
{
    return database.Read<std::vector<LeaderboardRow>>([&](SqlConnection& db) -> Result<std::vector<LeaderboardRow>> {
        // Down the levels of counts to the value the start stands on: at each level the ranges
        // from the highest down until they hold the start, then that range's own ranges.
        int64_t highest = Int32Max;
        int64_t skip = start;
        if (start > 0) {
            int64_t bucket = 0;
            for (int level = 1; level <= CountLevels; ++level) {
                Result<Query> ranges = db.Prepare(RangesSql);
                if (!ranges)
                    return ranges.TakeError();
                int64_t first = level == 1 ? 0 : bucket << 8;
                ranges->Bind(1, name).Bind(2, int64_t(level)).Bind(3, first).Bind(4, level == 1 ? int64_t(256) : first + 256);
                bool found = false;
                for (;;) {
                    Result<bool> row = ranges->Step();
                    if (!row)
                        return row.TakeError();
                    if (!*row)
                        break;
                    if (skip < ranges->Int(1)) {
                        bucket = ranges->Int(0);
                        found = true;
                        break;
                    }
                    skip -= ranges->Int(1);
                }
                if (!found)
                    return std::vector<LeaderboardRow>();  // the start is past the last player
            }
            highest = bucket + Int32Min;
        }
        Result<Query> q = db.Prepare(db.Sql(PageSql, PagePostgresSql));
        if (!q)
            return q.TakeError();
        q->Bind(1, name).Bind(2, count).Bind(3, skip).Bind(4, highest);
        std::vector<LeaderboardRow> rows;
        for (;;) {
            Result<bool> row = q->Step();
            if (!row)
                return row.TakeError();
            if (!*row)
                break;
            LeaderboardRow r{q->Text(0), std::nullopt, q->Int(2), start + static_cast<int64_t>(rows.size())};
            if (!q->IsNull(1))
                r.displayName = q->Text(1);
            rows.push_back(r);
        }
        return rows;
    });
}

Result<std::vector<LeaderboardRow>> StatisticStore::FriendLeaderboard(const std::string& name, const std::string& playFabId,
                                                                      int64_t start, int64_t count)
{
    return database.Read<std::vector<LeaderboardRow>>([&](SqlConnection& db) -> Result<std::vector<LeaderboardRow>> {
        struct Found {
            LeaderboardRow row;
            int64_t achievedMs;
        };
        std::vector<Found> found;
        {
            Result<Query> q = db.Prepare(db.Sql(FriendsSql, FriendsPostgresSql));
            if (!q)
                return q.TakeError();
            q->Bind(1, name).Bind(2, playFabId).Bind(3, count).Bind(4, start);
            for (;;) {
                Result<bool> row = q->Step();
                if (!row)
                    return row.TakeError();
                if (!*row)
                    break;
                Found f{LeaderboardRow{q->Text(0), std::nullopt, q->Int(2), 0}, q->Int(3)};
                if (!q->IsNull(1))
                    f.row.displayName = q->Text(1);
                found.push_back(f);
            }
        }
        std::vector<LeaderboardRow> rows;
        for (Found& f : found) {
            Result<Query> ahead = db.Prepare(db.Sql(AheadSql, AheadPostgresSql));
            if (!ahead)
                return ahead.TakeError();
            const int64_t value = f.row.value;
            ahead->Bind(1, name).Bind(2, Bucket(value, 1));
            for (int level = 2; level <= CountLevels; ++level)
                ahead->Bind(2 * level - 1, Bucket(value, level)).Bind(2 * level, (Bucket(value, level - 1) + 1) << 8);
            ahead->Bind(9, value).Bind(10, f.achievedMs).Bind(11, f.row.playFabId);
            Result<bool> row = ahead->Step();
            if (!row)
                return row.TakeError();
            f.row.position = ahead->Int(0);
            rows.push_back(f.row);
        }
        return rows;
    });
}
