// The one current GameSave of the process and its file, "<data folder>/Cubehoard.zaru".
// Every write replaces the file atomically; a file that cannot be read is kept aside (never
// overwritten) and a new record takes its place, so start-up can always go on.
#pragma once
#include "data/store/GameSave.h"
#include "platform/core/Result.h"

#include <memory>
#include <optional>
#include <string>

class SaveLoad {
public:
    static constexpr const char* fileName = "/Cubehoard.zaru";
    // The loaded record; null until the first Load or CreateNew.
    static inline std::unique_ptr<GameSave> current;
    // Why the last Load found the file unreadable and where the file was kept; empty when the
    // last Load read the file (or found none).
    static inline std::optional<std::string> lastLoadError;
    // Set when the last Load found the file unreadable and could not move it aside either: the
    // game then plays from memory and never writes over that file.
    static inline bool unreadFileInPlace = false;

    static std::string Path();
    static bool SaveExist();
    static bool IsLoaded();
    // True when a record is loaded and its playerId equals `playerId` (two nulls are equal).
    static bool CompareCurrentLoadedPlayerId(const std::optional<std::string>& playerId);
    // True when the record's playerId is set and neither "" nor "empty". Needs a current record.
    static bool IsPlayerClaimed();
    // Stamps the record with a new owner and writes it (without Save's log line).
    static Result<void> SaveWithNewPlayerId(const std::optional<std::string>& playerId);
    // Writes `current` to the file; nothing when no record is loaded. Logs "saved game".
    static Result<void> Save();
    // Removes the file; the record in memory stays.
    static Result<void> Delete();
    // Writes a new record (claimed by `playerId` when given) and loads it back. When it cannot
    // be written, the new record is current in memory all the same (the player is told).
    static Result<void> CreateNew(const std::optional<std::string>& playerId = std::nullopt);
    // Reads the file into `current` (a missing file leaves `current` as it was), then repairs
    // members that read as null, saving after each repair. An unreadable file is moved aside to
    // "Cubehoard.zaru.corrupt", logged, noted in lastLoadError, told to the player, and a new
    // record is created. Fails only when the file system does (the file could not be kept aside
    // or the new record written); a record is current even then.
    static Result<void> Load();

    // Writes any record to the save file, atomically. A failure is told to the player (once a
    // run) and returned.
    static Result<void> WriteRecord(const GameSave& save);
};
