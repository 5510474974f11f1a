// Picks the engine from the database location; see Database.h.
#include "server/Database.h"

#include "server/SqliteDatabase.h"
#ifdef CUBEHOARD_WITH_POSTGRES
#include "server/PostgresDatabase.h"
#endif

bool Database::IsPostgresLocation(const std::string& location)
{
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

Result<std::unique_ptr<Database>> Database::Open(const std::string& location, int connections)
{
    // Any location without a PostgreSQL prefix is taken as a SQLite file path, so a mistyped
    // scheme ends up here too.
    if (!IsPostgresLocation(location))
        return SqliteDatabase::Open(location, connections);
#ifdef CUBEHOARD_WITH_POSTGRES
    return PostgresDatabase::Open(location, connections);
#else
    return Error{"this server was built without PostgreSQL (libpq); it cannot open " + location};
#endif
}
