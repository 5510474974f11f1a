// The database layout, created on first start and brought up to date by numbered steps recorded
// in the database (SQLite's PRAGMA user_version, a schema_version table on PostgreSQL); a
// database from a newer server is refused rather than guessed at. Each engine has its own list.
#pragma once
#include "platform/core/Result.h"

class Database;

namespace Schema {
Result<void> Migrate(Database& db);
}  // namespace Schema
