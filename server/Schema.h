// The database layout, created on first start and brought up to date by numbered steps recorded
// in PRAGMA user_version; a database from a newer server is refused rather than guessed at.
#pragma once
#include "platform/core/Result.h"

class Database;

namespace Schema {
inline constexpr int CurrentVersion = 1;
Result<void> Migrate(Database& db);
}  // namespace Schema
