// The server's database: SQLite in a file (the embedded default) or a shared PostgreSQL
// database (several server instances on one database). The stores see only this and
// SqlConnection.
//
// Writes go through Write: the work runs inside a transaction and Write returns only once that
// transaction is durable. On SQLite concurrent writes share one transaction and one sync (group
// commit): each runs in its own savepoint, so a refused or failed write undoes only itself, and
// nobody is answered before the sync that covers them. On PostgreSQL each write is its own
// serializable transaction (the engine shares log flushes between them) and is re-run when the
// engine reports a conflict with a concurrent one, from this instance or another; or, for the
// writes every player makes all the time (statistics), at READ COMMITTED behind row locks the work
// takes itself, so that concurrent players never abort each other.
// Reads go through Read: one consistent snapshot, never waiting behind a write's sync.
#pragma once
#include "platform/core/Result.h"
#include "server/SqlConnection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

// How a PostgreSQL write is kept apart from concurrent ones. Serializable: the engine finds every
// conflict and the work is re-run. Locking: READ COMMITTED; the work locks the rows it checks
// (SELECT ... FOR UPDATE) before it reads them, so it waits for a concurrent writer instead of
// failing. SQLite runs one write at a time either way.
enum class WriteIsolation { Serializable, Locking };

class Database {
public:
    // location: a SQLite file path, or a PostgreSQL connection URI (postgresql://...).
    // connections: how many may work at once (the request threads).
    static Result<std::unique_ptr<Database>> Open(const std::string& location, int connections);
    static bool IsPostgresLocation(const std::string& location);
    virtual ~Database() = default;

    virtual SqlDialect Dialect() const = 0;
    // work returns whether to keep its changes (false undoes them); an error means they were not
    // made durable. work may run more than once (a PostgreSQL conflict): it must start afresh.
    virtual Result<void> Commit(const std::function<bool(SqlConnection&)>& work,
                                WriteIsolation isolation = WriteIsolation::Serializable) = 0;
    virtual Result<void> Snapshot(const std::function<void(SqlConnection&)>& work) = 0;

    // The stores' form: work returns Result<T>; keep(value) says whether to keep a successful
    // work's changes (a refusal such as a quota undoes them).
    template <typename T, typename Work, typename Keep>
    Result<T> Write(Work work, Keep keep, WriteIsolation isolation = WriteIsolation::Serializable)
    {
        std::optional<Result<T>> out;
        Result<void> done = Commit(
            [&](SqlConnection& c) {
                out.emplace(work(c));
                if (!out->ok())
                    return false;
                if constexpr (std::is_void_v<T>)
                    return keep();
                else
                    return keep(**out);
            },
            isolation);
        if (!done)
            return done.TakeError();
        return std::move(*out);
    }
    template <typename T, typename Work>
    Result<T> Write(Work work)
    {
        if constexpr (std::is_void_v<T>)
            return Write<T>(work, [] { return true; });
        else
            return Write<T>(work, [](const T&) { return true; });
    }
    template <typename T, typename Work>
    Result<T> Read(Work work)
    {
        std::optional<Result<T>> out;
        Result<void> done = Snapshot([&](SqlConnection& c) { out.emplace(work(c)); });
        if (!done)
            return done.TakeError();
        return std::move(*out);
    }
};
