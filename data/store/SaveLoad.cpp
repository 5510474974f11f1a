// SaveLoad: the file operations of the save record, with the repairs old files need.
#include "data/store/SaveLoad.h"

#include "data/store/GameSaveFormat.h"
#include "data/store/PlayerNotices.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"

namespace {
// The system's reason at the end of a file error ("cannot create X: No space left on device").
std::string Reason(const std::string& error)
{
    const size_t colon = error.rfind(": ");
    return colon == std::string::npos ? error : error.substr(colon + 2);
}

void TellCannotSave(const std::string& error)
{
    PlayerNotices::Tell(PlayerNotices::Topic::CannotSave,
                        "Your progress cannot be saved: the game cannot write to " + DataFolder::Path() + " (" + Reason(error) +
                            ").\nYou can keep playing; what you earn now is kept until you close the game.");
}
}  // namespace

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
    if (unreadFileInPlace)
        return Error{"the unreadable save at " + Path() + " is left untouched in this run"};
    std::vector<uint8_t> bytes = GameSaveFormat::Write(save);
    Result<void> written = FileIO::WriteAtomically(Path(), bytes.data(), bytes.size());
    if (!written)
        TellCannotSave(written.error());
    return written;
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
    if (!written) {
        // The game plays on from memory; the player has been told.
        current = std::make_unique<GameSave>(std::move(fresh));
        return written;
    }
    return Load();
}

Result<void> SaveLoad::Load()
{
    lastLoadError.reset();
    unreadFileInPlace = false;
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
            unreadFileInPlace = true;
            current = std::make_unique<GameSave>();
            PlayerNotices::Tell(PlayerNotices::Topic::SaveSetAside,
                                "Your saved progress could not be read. It is left untouched at " + path +
                                    ".\nYou can play from a new start, but this session cannot be saved.");
            return Error{"cannot read " + path + " (" + reason + ") nor move it aside: " + kept.error()};
        }
        lastLoadError = reason + "; kept as " + *kept;
        Log::Error("cannot read " + path + ": " + reason + "; kept it as " + *kept + " and started a new record");
        PlayerNotices::Tell(PlayerNotices::Topic::SaveSetAside,
                            "Your saved progress could not be read, so a new record was started.\nThe old file is kept at " +
                                *kept + ".");
        GameSave fresh;
        Result<void> written = WriteRecord(fresh);
        current = std::make_unique<GameSave>(std::move(fresh));
        return written;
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
