// User data calls; see DataHandlers.h.
#include "server/DataHandlers.h"

#include "platform/core/Log.h"
#include "server/RequestReader.h"
#include "server/ResultJson.h"
#include "server/Router.h"
#include "server/ServerContext.h"

#include <cstdint>
#include <limits>

using nlohmann::json;
using wire::ErrorCode;
using Need = RequestReader::Need;

namespace {
// Strips both ends and keeps blanks inside. Text made only of blanks becomes empty, which CheckKey
// then refuses.
std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t\r\n");
    // Both positions are inclusive, hence the + 1: in "  ab " first is 2 and last is 3, giving two
    // characters.
    return text.substr(first, last - first + 1);
}

// A key as stored: trimmed, not empty, not starting with "!", not too long.
std::optional<ApiError> CheckKey(const std::string& key, std::string_view field)
{
    if (key.empty())
        return ApiError::Field(field, "Keys may not be empty.");
    if (key[0] == '!')
        return ApiError::Field(field, "Keys may not start with '!'.");
    if (key.size() > DataHandlers::MaxKeyLength)
        return ApiError::Make(ErrorCode::KeyLengthExceeded,
                              "Keys may be at most " + std::to_string(DataHandlers::MaxKeyLength) + " bytes long");
    return std::nullopt;
}

// Reads the caller's own data or another player's, and can answer with the version alone when the
// client is already up to date.
Reply GetUserData(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    std::optional<std::vector<std::string>> keys =
        reader.StringList(wire::field::Keys, DataHandlers::MaxKeysPerRead, DataHandlers::MaxKeyLength);
    std::optional<std::string> target = reader.String(wire::field::PlayFabId, 64);
    std::optional<int64_t> knownVersion =
        reader.Integer(wire::field::IfChangedFromDataVersion, 0, std::numeric_limits<uint32_t>::max());
    if (!reader.ok())
        return reader.Error();
    // An absent or empty id means the caller. Naming one's own id counts as own data too, so it
    // skips the account lookup and the restriction to Public keys.
    std::string owner = target && !target->empty() ? *target : call.playFabId;
    bool someoneElse = owner != call.playFabId;
    if (someoneElse) {
        // Without this lookup an unknown player could not be told from one with no visible data.
        // The result has two layers: a failed lookup is a server error, while an empty optional
        // means there is no such account.
        Result<std::optional<Account>> account = ctx.accounts->Find(owner);
        if (!account) {
            Log::Error("account lookup failed: " + account.error());
            return ApiError::Internal();
        }
        if (!*account)
            return ApiError::Make(ErrorCode::AccountNotFound, "User not found");
    }
    // The last argument is what keeps another player's private keys out of the answer.
    Result<DataSnapshot> snapshot = ctx.data->Read(owner, keys, someoneElse);
    if (!snapshot) {
        Log::Error("user data read failed: " + snapshot.error());
        return ApiError::Internal();
    }
    // A client at or past the stored version gets no records but still gets the version. With
    // version 7 stored, a known 7 yields empty data and a known 6 yields the records that were
    // read.
    if (knownVersion && *knownVersion >= snapshot->version)
        snapshot->records.clear();
    return json{{wire::field::Data, ResultJson::UserData(*snapshot)}, {wire::field::DataVersion, snapshot->version}};
}

// Gathers the whole request into one DataChange and touches the store only at the end, so a bad
// key or value anywhere refuses the entire update.
Reply UpdateUserData(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    const json* data = reader.Object(wire::field::Data);
    // Counted before anything else is looked at, so an oversized request costs nothing more.
    const json* removals = reader.Array(wire::field::KeysToRemove, SIZE_MAX);
    std::optional<std::string> permission = reader.String(wire::field::Permission, 16);
    if (!reader.ok())
        return reader.Error();
    // Counts entries as sent, before trimming, so a key named in both Data and KeysToRemove counts
    // twice. An absent field counts as zero.
    size_t touched = (data ? data->size() : 0) + (removals ? removals->size() : 0);
    if (touched > size_t(wire::MaxKeysPerDataUpdate))
        return ApiError::Make(ErrorCode::TooManyKeys,
                              "At most " + std::to_string(wire::MaxKeysPerDataUpdate) + " keys may be updated at once");
    DataChange change;
    // Only Public sets the flag; Private and an absent Permission both leave the DataChange
    // default.
    if (permission && *permission == wire::PermissionPublic)
        change.isPublic = true;
    else if (permission && *permission != wire::PermissionPrivate)
        return ApiError::Field(wire::field::Permission, "Permission must be Private or Public.");
    if (data) {
        for (const auto& [rawKey, value] : data->items()) {
            // Checks and storage both use the trimmed key, so " level1" and "level1" are the same
            // key.
            std::string key = Trim(rawKey);
            if (std::optional<ApiError> bad = CheckKey(key, wire::field::Data))
                return *bad;
            if (value.is_null()) {
                change.removals.push_back(key);  // the SDKs send an emptied value as null
                continue;
            }
            if (!value.is_string())
                return ApiError::Field(wire::field::Data, "Values must be strings or null.");
            // Taken by reference to avoid copying a value that may be refused. The limit below is
            // in bytes, not characters, so an "é" in UTF-8 counts as 2.
            const std::string& text = value.get_ref<const std::string&>();
            if (text.size() > size_t(wire::MaxDataValueBytes))
                return ApiError::Make(ErrorCode::DataLengthExceeded,
                                      "Values may be at most " + std::to_string(wire::MaxDataValueBytes) + " bytes long");
            // Assignment, so if two raw keys trim to the same name the later one replaces the
            // earlier.
            change.writes[key] = text;
        }
    }
    if (removals) {
        for (const json& item : *removals) {
            if (!item.is_string())
                return ApiError::Field(wire::field::KeysToRemove, "Keys must be strings.");
            // Trimmed and checked like a written key, so a removal names the key in the form it
            // was stored under.
            std::string key = Trim(item.get<std::string>());
            if (std::optional<ApiError> bad = CheckKey(key, wire::field::KeysToRemove))
                return *bad;
            change.removals.push_back(key);
        }
    }
    // Writes go to the calling player; the request has no way to name another. The outcome is
    // threefold: an error is a store failure, an empty optional means the size limit was passed,
    // and a value is the new data version.
    Result<std::optional<int64_t>> version =
        ctx.data->Apply(call.playFabId, change, call.nowMs, ctx.config.limits.dataBytesPerPlayer);
    if (!version) {
        Log::Error("user data update failed: " + version.error());
        return ApiError::Internal();
    }
    if (!*version)
        return ApiError::Make(ErrorCode::TotalDataSizeExceeded,
                              "The player's data would pass " + std::to_string(ctx.config.limits.dataBytesPerPlayer) + " bytes");
    return json{{wire::field::DataVersion, **version}};
}
}  // namespace

namespace DataHandlers {
// Both calls require a session, which is what lets the handlers rely on call.playFabId. They hold
// ctx by reference, so it must outlive them.
void Register(Router& router, ServerContext& ctx)
{
    router.Add(wire::op::GetUserData, Router::Auth::Session, [&ctx](const Call& c) { return GetUserData(ctx, c); });
    router.Add(wire::op::UpdateUserData, Router::Auth::Session, [&ctx](const Call& c) { return UpdateUserData(ctx, c); });
}
}  // namespace DataHandlers
