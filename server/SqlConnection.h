// One connection to the server's database, whichever engine holds it (SQLite or PostgreSQL).
// The stores write their SQL once, with ? or ?N parameters; the few spots where the engines
// disagree pick their text with Sql(). Statements are prepared once per connection and cached;
// SQL text never contains request values, only bound parameters. A connection is used by one
// thread at a time: Database hands them out.
#pragma once
#include "platform/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class SqlDialect { SQLite, PostgreSQL };

// A prepared statement of one engine; Query is how the stores hold it.
class SqlStatement {
public:
    virtual ~SqlStatement() = default;
    virtual void Bind(int index, int64_t value) = 0;
    virtual void Bind(int index, std::string_view value) = 0;
    virtual void BindNull(int index) = 0;
    virtual Result<bool> Step() = 0;
    virtual int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
    // Ready for the next use: rows dropped, bindings cleared.
    virtual void Reset() = 0;
};

// A cached prepared statement in use; resets itself (and clears its bindings) when it dies.
class Query {
public:
    explicit Query(SqlStatement* statement) : statement(statement) {}
    ~Query()
    {
        if (statement)
            statement->Reset();
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query(Query&& other) noexcept : statement(other.statement) { other.statement = nullptr; }

    Query& Bind(int index, int64_t value)
    {
        statement->Bind(index, value);
        return *this;
    }
    Query& Bind(int index, std::string_view value)
    {
        statement->Bind(index, value);
        return *this;
    }
    Query& BindNull(int index)
    {
        statement->BindNull(index);
        return *this;
    }
    Query& BindOptional(int index, const std::optional<std::string>& value)
    {
        return value ? Bind(index, std::string_view(*value)) : BindNull(index);
    }

    // Next row: true while there is one, false when done, an error on failure.
    Result<bool> Step() { return statement->Step(); }
    // Runs a statement that returns no rows.
    Result<void> Run()
    {
        Result<bool> row = Step();
        if (!row)
            return row.TakeError();
        return Ok();
    }

    int64_t Int(int column) const { return statement->Int(column); }
    std::string Text(int column) const { return statement->Text(column); }
    bool IsNull(int column) const { return statement->IsNull(column); }

private:
    SqlStatement* statement;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlDialect Dialect() const = 0;
    // Statements without parameters (schema steps, transaction control).
    virtual Result<void> Exec(const std::string& sql) = 0;
    virtual Result<Query> Prepare(const std::string& sql) = 0;
    // Rows the last statement inserted, changed or deleted.
    virtual int64_t Changes() const = 0;

    const char* Sql(const char* sqlite, const char* postgres) const
    {
        return Dialect() == SqlDialect::SQLite ? sqlite : postgres;
    }
};
