// Straight SQL on a test's database; see ServerProcess.h.
#include "tests/server/ServerProcess.h"

#include <sqlite3.h>

#include <stdexcept>

namespace support {
// Chooses the engine at run time through OnPostgres: PostgreSQL statements go to PostgresExec,
// which throws on failure, while for SQLite the file is opened, changed and closed within the
// call.
void Sql(const std::string& path, const std::string& statement)
{
    if (OnPostgres()) {
#ifdef CUBEHOARD_WITH_POSTGRES
        PostgresExec(PostgresName(path), statement);
        return;
#else
        throw std::runtime_error("these tests were built without libpq");
#endif
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
}  // namespace support
