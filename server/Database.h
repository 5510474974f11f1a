// One SQLite connection for the whole server, in WAL mode with full syncs, guarded by a mutex:
// every store method locks it, so a request's reads and writes form one consistent step.
// Statements are prepared once and cached; SQL text never contains request values, only
// bound parameters.
#pragma once
#include "platform/core/Result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A cached prepared statement in use; resets itself (and clears its bindings) when it dies.
class Query {
public:
    explicit Query(sqlite3_stmt* statement) : statement(statement) {}
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query(Query&& other) noexcept : statement(other.statement) { other.statement = nullptr; }

    Query& Bind(int index, int64_t value);
    Query& Bind(int index, std::string_view value);
    Query& BindNull(int index);
    Query& BindOptional(int index, const std::optional<std::string>& value);

    // Next row: true while there is one, false when done, an error on failure.
    Result<bool> Step();
    // Runs a statement that returns no rows.
    Result<void> Run();

    int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* statement;
};

class Database {
public:
    static Result<std::unique_ptr<Database>> Open(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex); }
    Result<void> Exec(const std::string& sql);
    Result<Query> Prepare(const std::string& sql);
    int64_t Changes() const;

private:
    explicit Database(sqlite3* connection) : connection(connection) {}
    sqlite3* connection;
    std::mutex mutex;
    std::map<std::string, sqlite3_stmt*> cache;
};

// BEGIN IMMEDIATE .. COMMIT; rolls back when it dies uncommitted (an early error return).
class Transaction {
public:
    explicit Transaction(Database& db) : db(db) {}
    ~Transaction();
    Result<void> Begin();
    Result<void> Commit();

private:
    Database& db;
    bool open = false;
};
