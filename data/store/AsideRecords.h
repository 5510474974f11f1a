// Records kept aside for an account this device is leaving: when a record with progress the
// cloud does not hold yet must make room for another account's (a login that reaches another
// account, an account switch), it is written beside the save as "Cubehoard.zaru.account-<id>"
// and merged back the next time that account's record is the current one here.
#pragma once
#include "data/store/GameSave.h"
#include "platform/core/Result.h"

#include <string>

namespace AsideRecords {
// The file kept for `account` (characters other than letters, digits, '-' and '_' are
// written as hex, so an id from the server can never point elsewhere).
std::string PathFor(const std::string& account);
// Keeps `record` for its owner (record.playerId); merges into one kept earlier. Nothing for an
// unclaimed record.
Result<void> Keep(const GameSave& record);
// When a record is kept for the current record's owner: merges it in, saves, and removes the
// file once the merged record is on disk. Answers whether anything was taken back.
bool TakeBack();
}  // namespace AsideRecords
