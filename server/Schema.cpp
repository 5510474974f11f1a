// Schema steps; see Schema.h. Append a step for every change, never edit an old one.
#include "server/Schema.h"

#include "server/Database.h"

#include <string>
#include <vector>

namespace {
const std::vector<std::string>& Steps()
{
    static const std::vector<std::string> steps = {
        // 1: accounts, their sign-in identities, sessions, player data, statistics, friends.
        R"sql(
        CREATE TABLE players (
            id TEXT PRIMARY KEY,
            entity_id TEXT NOT NULL UNIQUE,
            display_name TEXT UNIQUE COLLATE NOCASE,
            created_ms INTEGER NOT NULL,
            last_login_ms INTEGER,
            data_version INTEGER NOT NULL DEFAULT 0
        );
        CREATE TABLE identities (
            provider TEXT NOT NULL,
            subject TEXT NOT NULL,
            player_id TEXT NOT NULL REFERENCES players(id),
            last_used_ms INTEGER NOT NULL,
            PRIMARY KEY (provider, subject)
        );
        CREATE INDEX identities_by_player ON identities(player_id, provider);
        CREATE TABLE sessions (
            ticket_hash TEXT PRIMARY KEY,
            player_id TEXT NOT NULL REFERENCES players(id),
            expires_ms INTEGER NOT NULL
        );
        CREATE INDEX sessions_by_expiry ON sessions(expires_ms);
        CREATE TABLE user_data (
            player_id TEXT NOT NULL REFERENCES players(id),
            key TEXT NOT NULL,
            value TEXT NOT NULL,
            public INTEGER NOT NULL,
            updated_ms INTEGER NOT NULL,
            PRIMARY KEY (player_id, key)
        );
        CREATE TABLE statistics (
            player_id TEXT NOT NULL REFERENCES players(id),
            name TEXT NOT NULL,
            value INTEGER NOT NULL,
            version INTEGER NOT NULL DEFAULT 0,
            achieved_ms INTEGER NOT NULL,
            PRIMARY KEY (player_id, name)
        );
        CREATE INDEX statistics_ranking ON statistics(name, value DESC, achieved_ms, player_id);
        CREATE TABLE friends (
            player_id TEXT NOT NULL REFERENCES players(id),
            friend_id TEXT NOT NULL REFERENCES players(id),
            created_ms INTEGER NOT NULL,
            PRIMARY KEY (player_id, friend_id)
        );
        CREATE TABLE push_registrations (
            player_id TEXT PRIMARY KEY REFERENCES players(id),
            device_token TEXT NOT NULL,
            updated_ms INTEGER NOT NULL
        );
        )sql",
        // 2: what the database belongs to (its title) and how its device ids are kept.
        R"sql(
        CREATE TABLE server_meta (
            key TEXT PRIMARY KEY,
            value TEXT NOT NULL
        );
        )sql",
        // 3: the title's statistic names on their own, so a first post counts them without
        // reading every player's statistics.
        R"sql(
        CREATE TABLE statistic_names (name TEXT PRIMARY KEY);
        INSERT INTO statistic_names SELECT DISTINCT name FROM statistics;
        )sql",
    };
    return steps;
}
}  // namespace

namespace Schema {
Result<void> Migrate(Database& db)
{
    std::unique_lock<std::mutex> lock = db.Lock();
    int version = 0;
    {
        Result<Query> read = db.Prepare("PRAGMA user_version");
        if (!read)
            return read.TakeError();
        Result<bool> row = read->Step();
        if (!row)
            return row.TakeError();
        version = static_cast<int>(read->Int(0));
    }
    const std::vector<std::string>& steps = Steps();
    if (version > static_cast<int>(steps.size()))
        return Error{"the database has schema version " + std::to_string(version) + ", newer than this server's " +
                     std::to_string(steps.size())};
    for (int next = version; next < static_cast<int>(steps.size()); ++next) {
        Transaction tx(db);
        if (Result<void> r = tx.Begin(); !r)
            return r;
        if (Result<void> r = db.Exec(steps[static_cast<size_t>(next)]); !r)
            return Error{"schema step " + std::to_string(next + 1) + ": " + r.error()};
        // PRAGMA takes no bound parameters; the number is ours, never a request value.
        if (Result<void> r = db.Exec("PRAGMA user_version = " + std::to_string(next + 1)); !r)
            return r;
        if (Result<void> r = tx.Commit(); !r)
            return r;
    }
    return Ok();
}
}  // namespace Schema
