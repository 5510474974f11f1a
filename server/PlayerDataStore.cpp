// User data; see PlayerDataStore.h.
#include "server/PlayerDataStore.h"

#include "server/Database.h"
#include "server/SqlConnection.h"

#include <set>

// Keeps keyed records per player in user_data and a counter per player in players, with the SQL of
// both methods running inside a callback handed to the Database. Read takes the counter first and
// then the rows. Apply writes, removes, measures the stored total and only then raises the
// counter, so the quota judges the final state and a refused change never reaches the counter.
Result<DataSnapshot> PlayerDataStore::Read(const std::string& playFabId, const std::optional<std::vector<std::string>>& keys,
                                           bool publicOnly)
{
    return database.Read<DataSnapshot>([&](SqlConnection& db) -> Result<DataSnapshot> {
        DataSnapshot snapshot;
        {
            // An unknown player is not an error here: the version is 0. The inner scope ends this
            // query before the next one is prepared.
            Result<Query> version = db.Prepare("SELECT data_version FROM players WHERE id = ?");
            if (!version)
                return version.TakeError();
            version->Bind(1, playFabId);
            Result<bool> row = version->Step();
            if (!row)
                return row.TakeError();
            snapshot.version = *row ? version->Int(0) : 0;
        }
        // A list that is given but empty selects nothing, unlike nullopt. Filtering here keeps the
        // SQL text the same for any number of keys.
        std::set<std::string> wanted;
        if (keys)
            wanted.insert(keys->begin(), keys->end());
        Result<Query> q = db.Prepare("SELECT key, value, public, updated_ms FROM user_data WHERE player_id = ? AND public >= ?");
        if (!q)
            return q.TakeError();
        // The bound 1 leaves only public rows, while 0 lets private ones through too.
        q->Bind(1, playFabId).Bind(2, int64_t(publicOnly ? 1 : 0));
        for (;;) {
            Result<bool> row = q->Step();
            if (!row)
                return row.TakeError();
            if (!*row)
                break;
            std::string key = q->Text(0);
            if (keys && !wanted.count(key))
                continue;
            snapshot.records[key] = DataRecord{q->Text(1), q->Int(2) != 0, q->Int(3)};
        }
        return snapshot;
    });
}

Result<std::optional<int64_t>> PlayerDataStore::Apply(const std::string& playFabId, const DataChange& change, int64_t nowMs,
                                                      size_t maxBytes)
{
    // Over the quota: the writes are undone, not kept.
    return database.Write<std::optional<int64_t>>(
        [&](SqlConnection& db) -> Result<std::optional<int64_t>> {
            // The upsert replaces value, visibility and time together, so rewriting an existing
            // key also moves it to this change's isPublic.
            for (const auto& [key, value] : change.writes) {
                Result<Query> q =
                    db.Prepare("INSERT INTO user_data (player_id, key, value, public, updated_ms) VALUES (?, ?, ?, ?, ?) "
                               "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, "
                               "public = excluded.public, updated_ms = excluded.updated_ms");
                if (!q)
                    return q.TakeError();
                q->Bind(1, playFabId).Bind(2, key).Bind(3, value).Bind(4, int64_t(change.isPublic ? 1 : 0)).Bind(5, nowMs);
                if (Result<void> r = q->Run(); !r)
                    return r.TakeError();
            }
            // Removals follow the writes, so a key named in both ends up deleted.
            for (const std::string& key : change.removals) {
                Result<Query> q = db.Prepare("DELETE FROM user_data WHERE player_id = ? AND key = ?");
                if (!q)
                    return q.TakeError();
                q->Bind(1, playFabId).Bind(2, key);
                if (Result<void> r = q->Run(); !r)
                    return r.TakeError();
            }
            // Only writes can add bytes, so a change that just removes keys passes even for a
            // player over the limit. With maxBytes 100 and 95 stored, removing 20 and adding 15
            // gives 90 and is accepted; exactly 100 would be too.
            if (!change.writes.empty()) {
                // LENGTH on text counts characters, so the cast to BLOB makes it count bytes, as
                // octet_length does. COALESCE gives 0 when no rows are left, where SUM alone gives
                // NULL.
                Result<Query> q =
                    db.Prepare(db.Sql("SELECT COALESCE(SUM(LENGTH(CAST(key AS BLOB)) + LENGTH(CAST(value AS BLOB))), 0) "
                                      "FROM user_data WHERE player_id = ?",
                                      "SELECT COALESCE(SUM(octet_length(key) + octet_length(value)), 0) "
                                      "FROM user_data WHERE player_id = ?"));
                if (!q)
                    return q.TakeError();
                q->Bind(1, playFabId);
                Result<bool> row = q->Step();
                if (!row)
                    return row.TakeError();
                if (*row && q->Int(0) > static_cast<int64_t>(maxBytes))
                    return std::optional<int64_t>();
            }
            int64_t version = 0;
            {
                // Increment and read are one statement, so the number returned is the one this
                // change produced. A change with no writes and no removals raises it too.
                Result<Query> q =
                    db.Prepare("UPDATE players SET data_version = data_version + 1 WHERE id = ? RETURNING data_version");
                if (!q)
                    return q.TakeError();
                q->Bind(1, playFabId);
                Result<bool> row = q->Step();
                if (!row)
                    return row.TakeError();
                if (!*row)
                    return Error{"no such player"};
                version = q->Int(0);
                // Steps past the returned row so the statement runs to its end, and an error
                // reported only then still fails the change.
                if (Result<bool> done = q->Step(); !done)
                    return done.TakeError();
            }
            return std::optional<int64_t>(version);
        },
        [](const std::optional<int64_t>& version) { return version.has_value(); });
}
