// The SQLite engine behind Database: one writer connection that commits concurrent writes as a
// group, and a pool of reader connections (WAL lets them read while the writer syncs).
#pragma once
#include "server/Database.h"

namespace SqliteDatabase {
Result<std::unique_ptr<Database>> Open(const std::string& path, int connections);
}
