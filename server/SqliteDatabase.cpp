// SQLite connections, the group commit and the reader pool; see SqliteDatabase.h and Database.h.
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace {
class SqliteStatement final : public SqlStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement) : statement(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(statement); }

    void Bind(int index, int64_t value) override { sqlite3_bind_int64(statement, index, value); }
    void Bind(int index, std::string_view value) override
    {
        sqlite3_bind_text64(statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void BindNull(int index) override { sqlite3_bind_null(statement, index); }
    Result<bool> Step() override
    {
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        return Error{std::string("sqlite: ") + sqlite3_errmsg(sqlite3_db_handle(statement))};
    }
    int64_t Int(int column) const override { return sqlite3_column_int64(statement, column); }
    std::string Text(int column) const override
    {
        const unsigned char* text = sqlite3_column_text(statement, column);
        int size = sqlite3_column_bytes(statement, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
    }
    bool IsNull(int column) const override { return sqlite3_column_type(statement, column) == SQLITE_NULL; }
    void Reset() override
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

private:
    sqlite3_stmt* statement;
};

class SqliteConnection final : public SqlConnection {
public:
    static Result<std::unique_ptr<SqliteConnection>> Open(const std::string& path)
    {
        sqlite3* handle = nullptr;
        int rc =
            sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
            sqlite3_close(handle);
            return Error{"cannot open database " + path + ": " + message};
        }
        std::unique_ptr<SqliteConnection> connection(new SqliteConnection(handle));
        sqlite3_busy_timeout(handle, 5000);
        // WAL keeps the file consistent after a crash at any point and lets readers go on while a
        // write syncs; synchronous=FULL (set per connection) syncs the log at every commit, so a
        // write we have acknowledged survives even a power cut, not only the process being killed.
        if (Result<void> r = connection->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"); !r)
            return r.TakeError();
        Result<Query> mode = connection->Prepare("PRAGMA journal_mode");
        if (!mode)
            return mode.TakeError();
        Result<bool> row = mode->Step();
        if (!row || !*row || mode->Text(0) != "wal")
            return Error{"cannot switch database " + path + " to WAL mode"};
        return connection;
    }
    ~SqliteConnection() override
    {
        cache.clear();
        sqlite3_close(handle);
    }

    SqlDialect Dialect() const override { return SqlDialect::SQLite; }
    Result<void> Exec(const std::string& sql) override
    {
        char* message = nullptr;
        if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            return Error{"sqlite: " + text};
        }
        return Ok();
    }
    Result<Query> Prepare(const std::string& sql) override
    {
        auto found = cache.find(sql);
        if (found != cache.end())
            return Query(found->second.get());
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
            return Error{std::string("sqlite: ") + sqlite3_errmsg(handle)};
        auto& slot = cache[sql];
        slot = std::make_unique<SqliteStatement>(statement);
        return Query(slot.get());
    }
    int64_t Changes() const override { return sqlite3_changes64(handle); }

    // Runs one cached statement without parameters (transaction control).
    Result<void> Run(const char* sql)
    {
        Result<Query> q = Prepare(sql);
        if (!q)
            return q.TakeError();
        return q->Run();
    }
    // SQLite ends a transaction on its own after some failures (a full disk, an I/O error).
    bool InTransaction() const { return sqlite3_get_autocommit(handle) == 0; }

private:
    explicit SqliteConnection(sqlite3* handle) : handle(handle) {}
    sqlite3* handle;
    std::map<std::string, std::unique_ptr<SqliteStatement>> cache;
};

class SqliteStore final : public Database {
public:
    SqliteStore(std::string path, std::unique_ptr<SqliteConnection> writer, int connections)
        : path(std::move(path)), writer(std::move(writer)), maxReaders(std::max(1, connections))
    {}

    SqlDialect Dialect() const override { return SqlDialect::SQLite; }

    Result<void> Commit(const std::function<bool(SqlConnection&)>& work) override
    {
        Pending mine{&work, Ok(), false};
        std::unique_lock<std::mutex> lock(queueMutex);
        queue.push_back(&mine);
        // Whoever finds no group under way leads the next one: it takes everything queued so far
        // (its own write among them), commits it and wakes the writers it covered. A write that
        // arrives meanwhile waits for the next group.
        while (!mine.done) {
            if (leading) {
                groupDone.wait(lock);
                continue;
            }
            leading = true;
            size_t taken = std::min(queue.size(), MaxGroup);
            std::vector<Pending*> group(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
            lock.unlock();
            RunGroup(group);
            lock.lock();
            for (Pending* p : group)
                p->done = true;
            leading = false;
            groupDone.notify_all();
        }
        return mine.outcome;
    }

    Result<void> Snapshot(const std::function<void(SqlConnection&)>& work) override
    {
        Result<std::unique_ptr<SqliteConnection>> reader = TakeReader();
        if (!reader)
            return reader.TakeError();
        SqliteConnection& c = **reader;
        Result<void> outcome = c.Run("BEGIN");
        if (outcome) {
            work(c);
            outcome = c.Run("COMMIT");
        }
        if (c.InTransaction())
            (void)c.Exec("ROLLBACK");
        GiveBack(std::move(*reader));
        return outcome;
    }

private:
    struct Pending {
        const std::function<bool(SqlConnection&)>* work;
        Result<void> outcome;
        bool done;
    };
    // Bounds how long one group holds the writer, and so the wait of the next.
    static constexpr size_t MaxGroup = 256;

    void RunGroup(const std::vector<Pending*>& group)
    {
        SqliteConnection& c = *writer;
        Result<void> failed = c.Run("BEGIN IMMEDIATE");
        if (failed) {
            failed = Error{};
            bool broken = false;
            for (Pending* p : group) {
                if (Result<void> r = c.Run("SAVEPOINT one_write"); !r) {
                    failed = r;
                    broken = true;
                    break;
                }
                bool keep = (*p->work)(c);
                if (!c.InTransaction()) {
                    failed = Error{"sqlite: the transaction was rolled back"};
                    broken = true;
                    break;
                }
                Result<void> undone = keep ? Ok() : c.Run("ROLLBACK TO one_write");
                Result<void> released = c.Run("RELEASE one_write");
                if (!undone || !released) {
                    failed = !undone ? undone : released;
                    broken = true;
                    break;
                }
            }
            if (!broken) {
                Result<void> committed = c.Run("COMMIT");
                if (committed) {
                    for (Pending* p : group)
                        p->outcome = Ok();
                    return;
                }
                failed = committed;
            }
        }
        if (c.InTransaction())
            (void)c.Exec("ROLLBACK");
        for (Pending* p : group)
            p->outcome = failed;
    }

    Result<std::unique_ptr<SqliteConnection>> TakeReader()
    {
        std::unique_lock<std::mutex> lock(readersMutex);
        readerFree.wait(lock, [&] { return !readers.empty() || openReaders < maxReaders; });
        if (!readers.empty()) {
            std::unique_ptr<SqliteConnection> reader = std::move(readers.back());
            readers.pop_back();
            return reader;
        }
        ++openReaders;
        lock.unlock();
        Result<std::unique_ptr<SqliteConnection>> opened = SqliteConnection::Open(path);
        if (!opened) {
            lock.lock();
            --openReaders;
            readerFree.notify_one();
        }
        return opened;
    }
    void GiveBack(std::unique_ptr<SqliteConnection> reader)
    {
        std::lock_guard<std::mutex> lock(readersMutex);
        readers.push_back(std::move(reader));
        readerFree.notify_one();
    }

    std::string path;
    std::unique_ptr<SqliteConnection> writer;
    std::mutex queueMutex;
    std::condition_variable groupDone;
    std::vector<Pending*> queue;
    bool leading = false;

    std::mutex readersMutex;
    std::condition_variable readerFree;
    std::vector<std::unique_ptr<SqliteConnection>> readers;
    int openReaders = 0;
    int maxReaders;
};
}  // namespace

namespace SqliteDatabase {
Result<std::unique_ptr<Database>> Open(const std::string& path, int connections)
{
    Result<std::unique_ptr<SqliteConnection>> writer = SqliteConnection::Open(path);
    if (!writer)
        return writer.TakeError();
    return std::unique_ptr<Database>(new SqliteStore(path, std::move(*writer), connections));
}
}  // namespace SqliteDatabase
