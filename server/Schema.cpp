// Schema steps; see Schema.h. Append a step for every change, never edit an old one.
#include "server/Schema.h"

#include "server/Database.h"
#include "server/SqlConnection.h"

#include <string>
#include <vector>

namespace {
// The counts of an existing database's statistics, four levels of ranges of 2^24, 2^16, 2^8 and
// one value (the key being the value less the smallest 32-bit value), all in stripe 0.
std::string CountsFromStatistics()
{
    std::string sql;
    for (int level = 1; level <= 4; ++level) {
        std::string bucket = "((value + 2147483648) >> " + std::to_string(8 * (4 - level)) + ")";
        sql += "INSERT INTO statistic_counts (name, level, bucket, stripe, players) SELECT name, " + std::to_string(level) +
               ", " + bucket + ", 0, COUNT(*) FROM statistics GROUP BY name, " + bucket + ";\n";
    }
    return sql;
}

const std::vector<std::string>& SqliteSteps()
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
        // 4: how many players hold each range of each statistic's values, so a place is read
        // from a few counts instead of counting everyone ahead (see StatisticStore.cpp).
        R"sql(
        CREATE TABLE statistic_counts (
            name TEXT NOT NULL,
            level INTEGER NOT NULL,
            bucket INTEGER NOT NULL,
            stripe INTEGER NOT NULL,
            players INTEGER NOT NULL,
            PRIMARY KEY (name, level, bucket, stripe)
        ) WITHOUT ROWID;
        )sql" +
            CountsFromStatistics(),
    };
    return steps;
}

// The same layout in PostgreSQL's words: 64-bit integers, ids compared byte by byte (so ranks
// break ties exactly as on SQLite), display names unique without regard to case.
const std::vector<std::string>& PostgresSteps()
{
    static const std::vector<std::string> steps = {
        // 1: everything SQLite's first three steps made.
        R"sql(
        CREATE TABLE players (
            id TEXT COLLATE "C" PRIMARY KEY,
            entity_id TEXT NOT NULL UNIQUE,
            display_name TEXT,
            created_ms BIGINT NOT NULL,
            last_login_ms BIGINT,
            data_version BIGINT NOT NULL DEFAULT 0
        );
        CREATE UNIQUE INDEX players_by_display_name ON players (lower(display_name));
        CREATE TABLE identities (
            provider TEXT NOT NULL,
            subject TEXT NOT NULL,
            player_id TEXT COLLATE "C" NOT NULL REFERENCES players(id),
            last_used_ms BIGINT NOT NULL,
            PRIMARY KEY (provider, subject)
        );
        CREATE INDEX identities_by_player ON identities(player_id, provider);
        CREATE TABLE sessions (
            ticket_hash TEXT PRIMARY KEY,
            player_id TEXT COLLATE "C" NOT NULL REFERENCES players(id),
            expires_ms BIGINT NOT NULL
        );
        CREATE INDEX sessions_by_expiry ON sessions(expires_ms);
        CREATE TABLE user_data (
            player_id TEXT COLLATE "C" NOT NULL REFERENCES players(id),
            key TEXT NOT NULL,
            value TEXT NOT NULL,
            public BIGINT NOT NULL,
            updated_ms BIGINT NOT NULL,
            PRIMARY KEY (player_id, key)
        );
        CREATE TABLE statistics (
            player_id TEXT COLLATE "C" NOT NULL REFERENCES players(id),
            name TEXT NOT NULL,
            value BIGINT NOT NULL,
            version BIGINT NOT NULL DEFAULT 0,
            achieved_ms BIGINT NOT NULL,
            PRIMARY KEY (player_id, name)
        );
        CREATE INDEX statistics_ranking ON statistics(name, value DESC, achieved_ms, player_id);
        CREATE TABLE friends (
            player_id TEXT COLLATE "C" NOT NULL REFERENCES players(id),
            friend_id TEXT COLLATE "C" NOT NULL REFERENCES players(id),
            created_ms BIGINT NOT NULL,
            PRIMARY KEY (player_id, friend_id)
        );
        CREATE TABLE push_registrations (
            player_id TEXT COLLATE "C" PRIMARY KEY REFERENCES players(id),
            device_token TEXT NOT NULL,
            updated_ms BIGINT NOT NULL
        );
        CREATE TABLE server_meta (
            key TEXT PRIMARY KEY,
            value TEXT NOT NULL
        );
        CREATE TABLE statistic_names (name TEXT PRIMARY KEY);
        )sql",
        // 2: SQLite's step 4, the counts of players by range of values.
        R"sql(
        CREATE TABLE statistic_counts (
            name TEXT NOT NULL,
            level INTEGER NOT NULL,
            bucket BIGINT NOT NULL,
            stripe INTEGER NOT NULL,
            players BIGINT NOT NULL,
            PRIMARY KEY (name, level, bucket, stripe)
        );
        )sql" +
            CountsFromStatistics(),
    };
    return steps;
}

Result<int> ReadVersion(SqlConnection& db)
{
    if (db.Dialect() == SqlDialect::PostgreSQL) {
        if (Result<void> r = db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"); !r)
            return r.TakeError();
    }
    Result<Query> read = db.Prepare(db.Sql("PRAGMA user_version", "SELECT COALESCE(MAX(version), 0) FROM schema_version"));
    if (!read)
        return read.TakeError();
    Result<bool> row = read->Step();
    if (!row)
        return row.TakeError();
    return static_cast<int>(read->Int(0));
}

Result<void> WriteVersion(SqlConnection& db, int version)
{
    // PRAGMA takes no bound parameters; the number is ours, never a request value.
    if (db.Dialect() == SqlDialect::SQLite)
        return db.Exec("PRAGMA user_version = " + std::to_string(version));
    if (Result<void> r = db.Exec("DELETE FROM schema_version"); !r)
        return r;
    Result<Query> write = db.Prepare("INSERT INTO schema_version (version) VALUES (?)");
    if (!write)
        return write.TakeError();
    return write->Bind(1, int64_t(version)).Run();
}
}  // namespace

namespace Schema {
Result<void> Migrate(Database& database)
{
    return database.Write<void>([&](SqlConnection& db) -> Result<void> {
        // Instances starting together on one PostgreSQL database take turns here.
        if (db.Dialect() == SqlDialect::PostgreSQL)
            if (Result<void> r = db.Exec("SELECT pg_advisory_xact_lock(7405001)"); !r)
                return r;
        Result<int> version = ReadVersion(db);
        if (!version)
            return version.TakeError();
        const std::vector<std::string>& steps = db.Dialect() == SqlDialect::SQLite ? SqliteSteps() : PostgresSteps();
        if (*version > static_cast<int>(steps.size()))
            return Error{"the database has schema version " + std::to_string(*version) + ", newer than this server's " +
                         std::to_string(steps.size())};
        for (int next = *version; next < static_cast<int>(steps.size()); ++next)
            if (Result<void> r = db.Exec(steps[static_cast<size_t>(next)]); !r)
                return Error{"schema step " + std::to_string(next + 1) + ": " + r.error()};
        if (*version < static_cast<int>(steps.size()))
            return WriteVersion(db, static_cast<int>(steps.size()));
        return Ok();
    });
}
}  // namespace Schema
