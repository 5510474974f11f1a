// The PostgreSQL engine behind Database: a pool of connections to one shared database, so
// several server instances can serve the same players.
#pragma once
#include "server/Database.h"

namespace PostgresDatabase {
// conninfo: a libpq connection URI or key=value string.
Result<std::unique_ptr<Database>> Open(const std::string& conninfo, int connections);
// ? and ?N parameters as PostgreSQL's $N (outside quoted text).
std::string NumberParameters(const std::string& sql);
}  // namespace PostgresDatabase
