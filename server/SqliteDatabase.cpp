// SQLite connections, the group commit and the reader pool; see SqliteDatabase.h and Database.h.
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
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

// The database file as a URI, so it can say psow=0: SQLite then pads each commit's log writes out
// to a whole 4 KiB block. Without it every commit rewrites the block the previous commit's sync
// has just written, and such a sync took 2 to 4 ms here instead of 0.5.
std::string FileUri(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(hex[c >> 4]);
            uri.push_back(hex[c & 15]);
        }
    }
    return uri + "?psow=0";
}

class SqliteConnection final : public SqlConnection {
public:
    static Result<std::unique_ptr<SqliteConnection>> Open(const std::string& path)
    {
        sqlite3* handle = nullptr;
        int rc = sqlite3_open_v2(FileUri(path).c_str(), &handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
            sqlite3_close(handle);
            return Error{"cannot open database " + path + ": " + message};
        }
        std::unique_ptr<SqliteConnection> connection(new SqliteConnection(handle));
        // A connection that finds the database busy (the checkpoint finishing, another process)
        // retries every 200 us for up to 5 s; SQLite's own timeout sleeps 1, 2, 5, 10 ms... and
        // so turns a wait of one sync into many.
        sqlite3_busy_handler(handle, &SqliteConnection::RetryWhenBusy, nullptr);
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
    sqlite3* Handle() const { return handle; }

private:
    static int RetryWhenBusy(void*, int attempts)
    {
        constexpr int MaxAttempts = 5 * 1000 * 1000 / 200;
        if (attempts >= MaxAttempts)
            return 0;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        return 1;
    }

    explicit SqliteConnection(sqlite3* handle) : handle(handle) {}
    sqlite3* handle;
    std::map<std::string, std::unique_ptr<SqliteStatement>> cache;
};

class SqliteStore final : public Database {
public:
    SqliteStore(std::string path, std::unique_ptr<SqliteConnection> writer, std::unique_ptr<SqliteConnection> checkpointer,
                int connections)
        : path(std::move(path)), writer(std::move(writer)), maxReaders(std::max(1, connections)),
          checkpointer(std::move(checkpointer))
    {
        // The log is copied into the database by a thread of its own, so no write waits for a
        // checkpoint's two syncs; SQLite's own checkpoint at commit is replaced by this hook.
        sqlite3_wal_hook(this->writer->Handle(), &SqliteStore::OnLogGrown, this);
        checkpoints = std::thread([this] { CheckpointLoop(); });
    }
    ~SqliteStore() override
    {
        {
            std::lock_guard<std::mutex> lock(checkpointMutex);
            stopping = true;
        }
        checkpointWanted.notify_all();
        checkpoints.join();
    }

    SqlDialect Dialect() const override { return SqlDialect::SQLite; }

    Result<void> Commit(const std::function<bool(SqlConnection&)>& work, WriteIsolation) override
    {
        Pending mine{&work, Ok(), false};
        std::unique_lock<std::mutex> lock(queueMutex);
        queue.push_back(&mine);
        writeArrived.notify_one();
        // Whoever finds no group under way leads the next one: it takes everything queued so far
        // (its own write among them), commits it and wakes the writers it covered. A write that
        // arrives meanwhile waits for the next group.
        while (!mine.done) {
            if (leading) {
                groupDone.wait(lock);
                continue;
            }
            leading = true;
            // Writers that were answered together tend to come back together, a little apart:
            // while fewer are queued than the last group held, wait a moment for the rest, so
            // they share this sync rather than each waiting for a sync of its own.
            auto gatherUntil = std::chrono::steady_clock::now() + GatherWindow;
            writeArrived.wait_until(lock, gatherUntil, [&] { return queue.size() >= lastGroupSize; });
            size_t taken = std::min(queue.size(), MaxGroup);
            std::vector<Pending*> group(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
            lastGroupSize = taken;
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
    // How long a group waits for the writers it expects; a fraction of one sync here.
    static constexpr std::chrono::microseconds GatherWindow{1000};
    // The log's size in pages at which it is copied into the database (SQLite's own default), and
    // the size past which the copy holds writes back until it is complete, so that the log starts
    // again from its beginning and cannot grow without end.
    static constexpr int CheckpointPages = 1000;
    static constexpr int CheckpointStepPages = 250;
    static constexpr int ForcedCheckpointPages = 2000;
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

    // Called by SQLite in the writer's thread after each commit, with the log's size in pages.
    static int OnLogGrown(void* self, sqlite3*, const char*, int pages)
    {
        auto* store = static_cast<SqliteStore*>(self);
        std::lock_guard<std::mutex> lock(store->checkpointMutex);
        // A log that started again from its beginning is copied at the usual size next time.
        if (pages < store->lastLogPages)
            store->nextCheckpointPages = CheckpointPages;
        store->lastLogPages = pages;
        if (pages >= store->nextCheckpointPages) {
            store->logPages = pages;
            store->checkpointWanted.notify_one();
        }
        return SQLITE_OK;
    }

    void CheckpointLoop()
    {
        std::unique_lock<std::mutex> lock(checkpointMutex);
        for (;;) {
            checkpointWanted.wait(lock, [&] { return stopping || logPages > 0; });
            if (stopping)
                return;
            int pages = logPages;
            logPages = 0;
            // The next copy waits for the log to grow a step more. Under steady writes a copy
            // never quite catches up, and the log, not started again yet, stays past the size at
            // every commit: copying again as soon as each copy ended cost two syncs every few
            // writes (2,100 syncs for 8,000 writes), beside the writes' own syncs on the disk.
            nextCheckpointPages = pages + CheckpointStepPages;
            lock.unlock();
            // PASSIVE copies what no reader still needs and never blocks anyone. Under steady
            // writes it never quite catches up, though, and the log starts again from its
            // beginning only after a complete copy: past twice the usual size a RESTART copies
            // the little that is left while holding writes back for about one sync.
            int mode = pages >= ForcedCheckpointPages ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE;
            sqlite3_wal_checkpoint_v2(checkpointer->Handle(), nullptr, mode, nullptr, nullptr);
            lock.lock();
        }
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
    std::condition_variable writeArrived;
    size_t lastGroupSize = 1;
    std::vector<Pending*> queue;
    bool leading = false;

    std::mutex readersMutex;
    std::condition_variable readerFree;
    std::vector<std::unique_ptr<SqliteConnection>> readers;
    int openReaders = 0;
    int maxReaders;

    std::unique_ptr<SqliteConnection> checkpointer;
    std::mutex checkpointMutex;
    std::condition_variable checkpointWanted;
    int logPages = 0;  // the log's size when a copy was last asked for; 0: none waiting
    int lastLogPages = 0;
    int nextCheckpointPages = CheckpointPages;
    bool stopping = false;
    std::thread checkpoints;
};
}  // namespace

namespace SqliteDatabase {
Result<std::unique_ptr<Database>> Open(const std::string& path, int connections)
{
    Result<std::unique_ptr<SqliteConnection>> writer = SqliteConnection::Open(path);
    if (!writer)
        return writer.TakeError();
    Result<std::unique_ptr<SqliteConnection>> checkpointer = SqliteConnection::Open(path);
    if (!checkpointer)
        return checkpointer.TakeError();
    return std::unique_ptr<Database>(new SqliteStore(path, std::move(*writer), std::move(*checkpointer), connections));
}
}  // namespace SqliteDatabase
