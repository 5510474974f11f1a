// SaveLoad: the file operations of the save record, with the repairs old files need.
#include "data/store/SaveLoad.h"

#include "data/store/GameSaveFormat.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"

std::string SaveLoad::Path() { return DataFolder::Path() + fileName; }

bool SaveLoad::SaveExist() { return FileIO::Exists(Path()); }

bool SaveLoad::IsLoaded() { return current != nullptr; }

bool SaveLoad::CompareCurrentLoadedPlayerId(const std::optional<std::string>& playerId)
{
    return current != nullptr && current->playerId == playerId;
}

bool SaveLoad::IsPlayerClaimed()
{
    CHECK_OR_RETURN_VALUE(current != nullptr, "IsPlayerClaimed: no save record loaded", false);
    return current->playerId && !current->playerId->empty() && *current->playerId != "empty";
}

Result<void> SaveLoad::WriteRecord(const GameSave& save)
{
    std::vector<uint8_t> bytes = GameSaveFormat::Write(save);
    return FileIO::WriteAtomically(Path(), bytes.data(), bytes.size());
}

Result<void> SaveLoad::SaveWithNewPlayerId(const std::optional<std::string>& playerId)
{
    if (current == nullptr)
        return Ok();
    current->playerId = playerId;
    return WriteRecord(*current);
}

Result<void> SaveLoad::Save()
{
    if (current == nullptr)
        return Ok();
    Result<void> written = WriteRecord(*current);
    if (!written)
        return written;
    Log::Info("saved game");
    return Ok();
}

Result<void> SaveLoad::Delete()
{
    if (!SaveExist())
        return Ok();
    return FileIO::Delete(Path());
}

Result<void> SaveLoad::CreateNew(const std::optional<std::string>& playerId)
{
    GameSave fresh;
    if (playerId)
        fresh.playerId = playerId;
    Result<void> written = WriteRecord(fresh);
    if (!written)
        return written;
    return Load();
}

Result<void> SaveLoad::Load()
{
    lastLoadError.reset();
    const std::string path = Path();
    if (!FileIO::Exists(path))
        return Ok();
    std::string reason;
    Result<std::vector<uint8_t>> bytes = FileIO::ReadBytes(path);
    std::vector<std::string> warnings;
    if (bytes) {
        Result<GameSave> save = GameSaveFormat::Read(*bytes, &warnings);
        if (save) {
            current = std::make_unique<GameSave>(std::move(*save));
            for (const std::string& w : warnings)
                Log::Warning("save file " + path + ": " + w);
        } else {
            reason = save.error();
        }
    } else {
        reason = bytes.error();
    }

    if (!reason.empty()) {
        // Never overwrite what we could not read: keep it for the player (or support) to recover.
        Result<std::string> kept = FileIO::MoveAside(path, "corrupt");
        if (!kept) {
            Log::Error("cannot read " + path + " (" + reason + ") nor move it aside: " + kept.error());
            return Error{"cannot read " + path + " (" + reason + ") nor move it aside: " + kept.error()};
        }
        lastLoadError = reason + "; kept as " + *kept;
        Log::Error("cannot read " + path + ": " + reason + "; kept it as " + *kept + " and started a new record");
        GameSave fresh;
        Result<void> written = WriteRecord(fresh);
        if (!written)
            return written;
        current = std::make_unique<GameSave>(std::move(fresh));
        return Ok();
    }

    // Older files may hold nulls the game cannot work with; each repair is saved at once.
    auto repair = [](bool needed, auto&& fix) -> Result<void> {
        if (!needed)
            return Ok();
        fix();
        return Save();
    };
    Result<void> r = repair(!current->Objs, [] { current->Objs.emplace(); });
    if (r)
        r = repair(!current->ObjsCom, [] { current->ObjsCom.emplace(); });
    if (r)
        r = repair(!current->ass, [] { current->ass = "ship1"; });
    if (r)
        r = repair(!current->playerId, [] { current->playerId = std::string(); });
    return r;
}
