// SQLite connection, cached statements and transactions; see Database.h.
#include "server/Database.h"

#include <sqlite3.h>

Query::~Query()
{
    if (statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
}

Query& Query::Bind(int index, int64_t value)
{
    sqlite3_bind_int64(statement, index, value);
    return *this;
}

Query& Query::Bind(int index, std::string_view value)
{
    sqlite3_bind_text64(statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

Query& Query::BindNull(int index)
{
    sqlite3_bind_null(statement, index);
    return *this;
}

Query& Query::BindOptional(int index, const std::optional<std::string>& value)
{
    return value ? Bind(index, std::string_view(*value)) : BindNull(index);
}

Result<bool> Query::Step()
{
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return Error{std::string("sqlite: ") + sqlite3_errmsg(sqlite3_db_handle(statement))};
}

Result<void> Query::Run()
{
    Result<bool> row = Step();
    if (!row)
        return row.TakeError();
    return Ok();
}

int64_t Query::Int(int column) const { return sqlite3_column_int64(statement, column); }

std::string Query::Text(int column) const
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

bool Query::IsNull(int column) const { return sqlite3_column_type(statement, column) == SQLITE_NULL; }

Result<std::unique_ptr<Database>> Database::Open(const std::string& path)
{
    sqlite3* connection = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = connection ? sqlite3_errmsg(connection) : "out of memory";
        sqlite3_close(connection);
        return Error{"cannot open database " + path + ": " + message};
    }
    std::unique_ptr<Database> db(new Database(connection));
    sqlite3_busy_timeout(connection, 5000);
    // WAL lets the file stay consistent after a crash at any point; synchronous=FULL syncs the
    // log at every commit, so a write we have acknowledged survives even a power cut, not only
    // the process being killed.
    Result<void> setup = db->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    if (!setup)
        return setup.TakeError();
    Result<Query> mode = db->Prepare("PRAGMA journal_mode");
    if (!mode)
        return mode.TakeError();
    Result<bool> row = mode->Step();
    if (!row || !*row || mode->Text(0) != "wal")
        return Error{"cannot switch database " + path + " to WAL mode"};
    return db;
}

Database::~Database()
{
    for (auto& entry : cache)
        sqlite3_finalize(entry.second);
    sqlite3_close(connection);
}

Result<void> Database::Exec(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        return Error{"sqlite: " + text};
    }
    return Ok();
}

Result<Query> Database::Prepare(const std::string& sql)
{
    auto found = cache.find(sql);
    if (found != cache.end())
        return Query(found->second);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
        return Error{std::string("sqlite: ") + sqlite3_errmsg(connection)};
    cache.emplace(sql, statement);
    return Query(statement);
}

int64_t Database::Changes() const { return sqlite3_changes64(connection); }

Transaction::~Transaction()
{
    if (open)
        (void)db.Exec("ROLLBACK");
}

Result<void> Transaction::Begin()
{
    Result<void> begun = db.Exec("BEGIN IMMEDIATE");
    open = begun.ok();
    return begun;
}

Result<void> Transaction::Commit()
{
    Result<void> done = db.Exec("COMMIT");
    if (done)
        open = false;
    return done;
}
