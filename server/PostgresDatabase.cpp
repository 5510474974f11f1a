// PostgreSQL connections, statements and transactions; see PostgresDatabase.h and Database.h.
#include "server/PostgresDatabase.h"

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Failure asks this about a failed statement's SQLSTATE and sets the connection's retry flag,
// which Commit reads to decide on another attempt.
bool Retryable(const std::string& state)
{
    // serialization_failure, deadlock_detected, and a unique key that a concurrent transaction
    // took between our check and our insert: all succeed when the transaction runs again.
    return state == "40001" || state == "40P01" || state == "23505";
}

class PostgresConnection;

// One server-side prepared statement with its bound values and, once run, its whole result. Values
// travel as text, and row is a cursor into the result, -1 before the first row. The connection's
// cache owns the object and hands it out again for the same SQL.
class PostgresStatement final : public SqlStatement {
public:
    PostgresStatement(PostgresConnection& connection, std::string name) : connection(connection), name(std::move(name)) {}

    void Bind(int index, int64_t value) override { Slot(index) = std::to_string(value); }
    void Bind(int index, std::string_view value) override { Slot(index) = std::string(value); }
    void BindNull(int index) override { Slot(index).reset(); }
    Result<bool> Step() override;
    // The column readers use the current row, so they are valid only after a Step that returned
    // true. A NULL reads as 0 or as empty text; IsNull tells the difference.
    int64_t Int(int column) const override { return std::strtoll(PQgetvalue(result.get(), row, column), nullptr, 10); }
    std::string Text(int column) const override
    {
        return std::string(PQgetvalue(result.get(), row, column), static_cast<size_t>(PQgetlength(result.get(), row, column)));
    }
    bool IsNull(int column) const override { return PQgetisnull(result.get(), row, column) != 0; }
    // Dropping the result makes the next Step execute again, and clearing the parameters keeps old
    // values out of that run.
    void Reset() override
    {
        result.reset();
        parameters.clear();
        row = -1;
    }

private:
    // Indexes start at 1. Binding index 3 first grows the list to three, and slots 1 and 2 stay
    // nullopt, which is sent as NULL, until they are bound.
    std::optional<std::string>& Slot(int index)
    {
        if (parameters.size() < static_cast<size_t>(index))
            parameters.resize(static_cast<size_t>(index));
        return parameters[static_cast<size_t>(index - 1)];
    }
    PostgresConnection& connection;
    std::string name;
    std::vector<std::optional<std::string>> parameters;
    ResultPtr result{nullptr, PQclear};
    int row = -1;
};

// Owns one libpq handle and the statements prepared on it. It has no lock of its own:
// PostgresStore lends it to one caller at a time.
class PostgresConnection final : public SqlConnection {
public:
    static Result<std::unique_ptr<PostgresConnection>> Open(const std::string& conninfo)
    {
        PGconn* handle = PQconnectdb(conninfo.c_str());
        if (!handle)
            return Error{"postgresql: out of memory"};
        // A failed connect still returns a handle that must be finished. The message is copied
        // first because its text belongs to the handle.
        if (PQstatus(handle) != CONNECTION_OK) {
            // The message names host and user, never the password.
            std::string message = PQerrorMessage(handle);
            PQfinish(handle);
            while (!message.empty() && message.back() == '\n')
                message.pop_back();
            return Error{"cannot connect to PostgreSQL: " + message};
        }
        std::unique_ptr<PostgresConnection> connection(new PostgresConnection(handle));
        // Notices (an index that exists already) are not the log's business.
        PQsetNoticeProcessor(
            handle, [](void*, const char*) {}, nullptr);
        return connection;
    }
    ~PostgresConnection() override
    {
        // The statements refer to this connection, so they go first, while the handle is still
        // open.
        cache.clear();
        PQfinish(handle);
    }

    SqlDialect Dialect() const override { return SqlDialect::PostgreSQL; }
    Result<void> Exec(const std::string& sql) override { return Check(ResultPtr(PQexec(handle, sql.c_str()), PQclear)); }
    // Each SQL text is prepared once per connection, under the text as given, before its marks are
    // numbered. Two Query objects for the same SQL share one statement, including its parameters
    // and cursor.
    Result<Query> Prepare(const std::string& sql) override
    {
        auto found = cache.find(sql);
        if (found != cache.end())
            return Query(found->second.get());
        // The cache only grows while the connection is open, so its size gives an unused name: s0,
        // s1, s2. A failed prepare adds no entry, and its name is used again.
        std::string name = "s" + std::to_string(cache.size());
        ResultPtr prepared(PQprepare(handle, name.c_str(), PostgresDatabase::NumberParameters(sql).c_str(), 0, nullptr), PQclear);
        if (Result<void> r = Check(std::move(prepared)); !r)
            return r.TakeError();
        auto& slot = cache[sql];
        slot = std::make_unique<PostgresStatement>(*this, name);
        return Query(slot.get());
    }
    int64_t Changes() const override { return changes; }

    // Runs a prepared statement; records its changed rows, and any failure's SQLSTATE.
    Result<ResultPtr> Execute(const std::string& name, const std::vector<std::optional<std::string>>& parameters)
    {
        // The pointers borrow from parameters, which must stay unchanged until the call returns. A
        // nullptr is sent as NULL, distinct from an empty string.
        std::vector<const char*> values;
        for (const auto& p : parameters)
            values.push_back(p ? p->c_str() : nullptr);
        ResultPtr result(
            PQexecPrepared(handle, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0), PQclear);
        ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            return Failure(result.get());
        // For commands that report no row count the text is empty and reads as 0.
        changes = std::strtoll(PQcmdTuples(result.get()), nullptr, 10);
        return result;
    }

    // COMMIT of a transaction that had failed answers ROLLBACK without an error: not a success.
    Result<void> CommitTransaction()
    {
        ResultPtr result(PQexec(handle, "COMMIT"), PQclear);
        bool committed =
            result && PQresultStatus(result.get()) == PGRES_COMMAND_OK && std::string(PQcmdStatus(result.get())) == "COMMIT";
        if (committed)
            return Ok();
        // Check turns a real failure, such as a serialization conflict found at commit, into an
        // error and may set retry. A quiet ROLLBACK passes Check, so the line after it reports
        // that case.
        if (Result<void> r = Check(std::move(result)); !r)
            return r;
        return Error{"postgresql: the transaction was rolled back"};
    }

    // Whether the transaction under way failed in a way that running it again can mend.
    bool retry = false;
    bool Broken() const { return PQstatus(handle) != CONNECTION_OK; }

private:
    explicit PostgresConnection(PGconn* handle) : handle(handle) {}

    Result<void> Check(ResultPtr result)
    {
        ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            return Failure(result.get());
        return Ok();
    }
    Error Failure(const PGresult* result)
    {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        // Only set here, never cleared, so a conflict in an early statement is still known when
        // the work ends.
        if (state && Retryable(state))
            retry = true;
        std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(handle);
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        return Error{"postgresql: " + (message.empty() ? std::string("connection lost") : message)};
    }

    PGconn* handle;
    std::map<std::string, std::unique_ptr<PostgresStatement>> cache;
    int64_t changes = 0;
};

// The first Step runs the statement and holds its full result; later ones only move the cursor.
// Two rows give true, true, false, and a command without rows gives false at once. A failed run
// leaves result null, so another Step would execute again.
Result<bool> PostgresStatement::Step()
{
    if (!result) {
        Result<ResultPtr> ran = connection.Execute(name, parameters);
        if (!ran)
            return ran.TakeError();
        result = std::move(*ran);
        row = -1;
    }
    ++row;
    return row < PQntuples(result.get());
}

// A pool of at most maxOpen connections, opened on demand; a transaction borrows one from BEGIN to
// its end. open counts idle, lent and still connecting ones together, and mutex guards both open
// and idle.
class PostgresStore final : public Database {
public:
    // At least one connection is allowed, since a limit of 0 would leave Take waiting forever.
    PostgresStore(std::string conninfo, int connections) : conninfo(std::move(conninfo)), maxOpen(std::max(1, connections)) {}

    SqlDialect Dialect() const override { return SqlDialect::PostgreSQL; }

    // work can run up to 12 times, so it must start afresh on each call. Its false asks for a
    // rollback and is not itself a failure: without a conflict, Commit then returns the outcome of
    // the ROLLBACK.
    Result<void> Commit(const std::function<bool(SqlConnection&)>& work, WriteIsolation isolation) override
    {
        // A conflict with a concurrent transaction is re-run, a bounded number of times. Under
        // Locking only a deadlock or a unique key taken meanwhile can call for that.
        constexpr int Attempts = 12;
        Result<void> outcome = Ok();
        for (int attempt = 0; attempt < Attempts; ++attempt) {
            Result<std::unique_ptr<PostgresConnection>> taken = Take();
            if (!taken)
                return taken.TakeError();
            PostgresConnection& c = **taken;
            // A pooled connection may still carry the flag from an earlier transaction.
            c.retry = false;
            outcome = c.Exec(isolation == WriteIsolation::Serializable ? "BEGIN ISOLATION LEVEL SERIALIZABLE"
                                                                       : "BEGIN ISOLATION LEVEL READ COMMITTED");
            if (outcome) {
                bool keep = work(c);
                // The flag counts even when work returns true: a conflict has already aborted the
                // transaction, so it is rolled back and run again.
                outcome = keep && !c.retry ? c.CommitTransaction() : c.Exec("ROLLBACK");
            } else {
                (void)c.Exec("ROLLBACK");
            }
            // Read before GiveBack, after which the connection may be closed or lent to another
            // thread.
            bool again = c.retry;
            GiveBack(std::move(*taken));
            if (!again)
                return outcome;
            // Waits 1, 2, 5, 10 ms and so on, up to 122 after the last attempt, while holding no
            // connection.
            std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt * attempt));
        }
        // The attempts are used up. A conflict inside work ended in a ROLLBACK that succeeded, so
        // outcome is Ok and needs an error here; a conflict at COMMIT brings its own.
        return outcome ? Result<void>(Error{"postgresql: the write kept conflicting with others"}) : outcome;
    }

    Result<void> Snapshot(const std::function<void(SqlConnection&)>& work) override
    {
        Result<std::unique_ptr<PostgresConnection>> taken = Take();
        if (!taken)
            return taken.TakeError();
        PostgresConnection& c = **taken;
        // REPEATABLE READ gives the queries in work one common view of the data, even if others
        // commit between them.
        Result<void> outcome = c.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        if (outcome) {
            work(c);
            // A failed statement inside has its error in the work's own result already.
            outcome = c.Exec("COMMIT");
        } else {
            (void)c.Exec("ROLLBACK");
        }
        GiveBack(std::move(*taken));
        return outcome;
    }

private:
    Result<std::unique_ptr<PostgresConnection>> Take()
    {
        std::unique_lock<std::mutex> lock(mutex);
        free.wait(lock, [&] { return !idle.empty() || open < maxOpen; });
        if (!idle.empty()) {
            std::unique_ptr<PostgresConnection> c = std::move(idle.back());
            idle.pop_back();
            return c;
        }
        // The slot is counted before unlocking, so others cannot pass the limit meanwhile.
        // Connecting without the lock lets them take and return connections during the wait.
        ++open;
        lock.unlock();
        Result<std::unique_ptr<PostgresConnection>> opened = PostgresConnection::Open(conninfo);
        if (!opened) {
            // Gives the reserved slot back and wakes a waiter, which could otherwise wait for a
            // connection that never comes.
            lock.lock();
            --open;
            free.notify_one();
        }
        return opened;
    }
    // A connection the database dropped is closed, and the next Take opens a fresh one.
    void GiveBack(std::unique_ptr<PostgresConnection> c)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (c->Broken())
            --open;
        else
            idle.push_back(std::move(c));
        // Either branch leaves something a waiter can use: an idle connection or room to open one.
        free.notify_one();
    }

    std::string conninfo;
    std::mutex mutex;
    std::condition_variable free;
    std::vector<std::unique_ptr<PostgresConnection>> idle;
    int open = 0;
    int maxOpen;
};
}  // namespace

namespace PostgresDatabase {
// Rewrites ? marks into PostgreSQL's $n form and leaves quoted text alone: "a = ? AND b = '?' AND
// c = ?" becomes "a = $1 AND b = '?' AND c = $2".
std::string NumberParameters(const std::string& sql)
{
    std::string out;
    int next = 0;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        // A doubled quote, as in 'it''s ?', closes and reopens the text at once, so the mark after
        // it is still copied as is.
        if (quote) {
            out += c;
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        // A mark with digits keeps its number, ?2 becoming $2, and does not advance next. i then
        // moves to the last digit, and the loop's ++i steps past it.
        size_t digits = i + 1;
        while (digits < sql.size() && sql[digits] >= '0' && sql[digits] <= '9')
            ++digits;
        if (digits > i + 1) {
            out += '$';
            out.append(sql, i + 1, digits - i - 1);
            i = digits - 1;
        } else {
            out += '$' + std::to_string(++next);
        }
    }
    return out;
}

Result<std::unique_ptr<Database>> Open(const std::string& conninfo, int connections)
{
    // One connection up front, so a wrong address or password stops the server at start.
    Result<std::unique_ptr<PostgresConnection>> first = PostgresConnection::Open(conninfo);
    if (!first)
        return first.TakeError();
    // This connection was only a test and is closed here; the store opens its own when first used.
    first->reset();
    return std::unique_ptr<Database>(new PostgresStore(conninfo, connections));
}
}  // namespace PostgresDatabase
