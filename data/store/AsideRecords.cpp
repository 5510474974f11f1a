// Records kept aside for another account; see AsideRecords.h.
#include "data/store/AsideRecords.h"

#include "data/store/GameSaveFormat.h"
#include "data/store/RecordMerge.h"
#include "data/store/SaveLoad.h"
#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"

#include <cctype>

namespace AsideRecords {

namespace {
bool Claimed(const GameSave& record)
{
    // Null, "" and "empty" all mean that no account owns the record, so there is no id to build a
    // path from.
    return record.playerId.has_value() && !record.playerId->empty() && *record.playerId != "empty";
}

std::optional<GameSave> Read(const std::string& path)
{
    // A missing file is the normal case and stays silent. A file that cannot be read or parsed is
    // logged, and the caller then sees it as nothing kept.
    if (!FileIO::Exists(path))
        return std::nullopt;
    Result<std::vector<uint8_t>> bytes = FileIO::ReadBytes(path);
    if (!bytes) {
        Log::Error("record kept aside at " + path + " cannot be read: " + bytes.error());
        return std::nullopt;
    }
    Result<GameSave> record = GameSaveFormat::Read(*bytes);
    if (!record) {
        Log::Error("record kept aside at " + path + " cannot be read: " + record.error());
        return std::nullopt;
    }
    return std::move(*record);
}
}  // namespace

std::string PathFor(const std::string& account)
{
    static const char* hex = "0123456789abcdef";
    std::string safe;
    // Unsigned, because isalnum is undefined for negative values and the shift below needs 0 to
    // 255.
    for (unsigned char c : account) {
        if (std::isalnum(c) != 0 || c == '-' || c == '_') {
            safe += static_cast<char>(c);
        } else {
            // Three characters stand for one byte: '/' (0x2f) becomes "%2f". '%' is itself
            // escaped, to "%25".
            safe += '%';
            safe += hex[c >> 4];
            safe += hex[c & 15];
        }
    }
    return SaveLoad::Path() + ".account-" + safe.substr(0, 200);
}

Result<void> Keep(const GameSave& record)
{
    if (!Claimed(record))
        return Ok();
    const std::string path = PathFor(*record.playerId);
    GameSave kept = record;
    // The newer record is the target and the earlier one is merged into it, so leaving the account
    // twice does not drop what the first visit kept.
    if (std::optional<GameSave> earlier = Read(path))
        RecordMerge::MergeRecords(kept, *earlier);
    std::vector<uint8_t> bytes = GameSaveFormat::Write(kept);
    Result<void> written = FileIO::WriteAtomically(path, bytes.data(), bytes.size());
    if (written)
        Log::Info("kept the record of account " + *record.playerId + " aside at " + path);
    return written;
}

bool TakeBack()
{
    GameSave* current = SaveLoad::current.get();
    if (current == nullptr || !Claimed(*current))
        return false;
    const std::string path = PathFor(*current->playerId);
    std::optional<GameSave> kept = Read(path);
    if (!kept.has_value())
        return false;
    // This changes the live record in place, which is why the answer is true even when the save
    // below fails.
    RecordMerge::MergeRecords(*current, *kept);
    Result<void> saved = SaveLoad::Save();
    if (!saved) {
        // The file stays until the merged record is safely on disk.
        Log::Error("the record kept aside at " + path + " is merged but cannot be saved: " + saved.error());
        return true;
    }
    // Deleted after the save, so a stop between the two leaves the progress in both files. A file
    // that cannot be deleted is merged again next time.
    if (Result<void> removed = FileIO::Delete(path); !removed)
        Log::Warning(removed.error());
    Log::Info("merged the record kept aside at " + path);
    return true;
}

}  // namespace AsideRecords
