// Player accounts and everything that signs in to them: sign-in identities (device ids, Google
// and OpenID subjects), session tickets (only their SHA-256 hashes are kept), display names and
// push registrations. Each method is one transaction.
#pragma once
#include "platform/core/Result.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

class Database;

struct Account {
    std::string playFabId;
    std::string entityId;
    std::optional<std::string> displayName;
    int64_t createdMs = 0;
    std::optional<int64_t> previousLoginMs;
    bool newlyCreated = false;
};

// A sign-in identity: the kind of credential and the stable id it proves.
struct Identity {
    std::string provider;
    std::string subject;
};

namespace provider {
inline const std::string AndroidDevice = "AndroidDevice";
inline const std::string Google = "Google";
inline std::string OpenId(const std::string& issuer) { return "OpenIdConnect " + issuer; }
}  // namespace provider

class AccountStore {
public:
    explicit AccountStore(Database& database) : database(database) {}

    // The account owning identity (created when allowed) with a new session whose ticket hashes
    // to ticketHash; nullopt when the identity is unknown and createAccount is false.
    Result<std::optional<Account>> Login(const Identity& identity, bool createAccount, const std::string& ticketHash,
                                         int64_t ticketExpiresMs, int64_t nowMs);
    // The player a live session ticket hash belongs to. Every call asks this, so live sessions
    // are remembered until they expire: a session never changes its player and is never ended
    // early, so the memory holds on every instance sharing the database.
    Result<std::optional<std::string>> PlayerForSession(const std::string& ticketHash, int64_t nowMs);
    Result<std::optional<Account>> Find(const std::string& playFabId);
    Result<std::optional<std::string>> FindByDisplayName(const std::string& displayName);

    enum class LinkOutcome { Linked, ClaimedByOther, OtherOfSameKind };
    // force moves an identity another player holds to playFabId.
    Result<LinkOutcome> Link(const std::string& playFabId, const Identity& identity, bool force, int64_t nowMs);

    enum class UnlinkOutcome { Unlinked, NothingLinked, NotLinkedHere };
    // subject nullopt: the identity of that kind used most recently.
    Result<UnlinkOutcome> Unlink(const std::string& playFabId, const std::string& providerName,
                                 const std::optional<std::string>& subject);

    // false when another player already uses the name.
    Result<bool> SetDisplayName(const std::string& playFabId, const std::string& displayName);
    Result<void> RegisterPush(const std::string& playFabId, const std::string& deviceToken, int64_t nowMs);

private:
    // Bounds the memory; when full it starts afresh and the database answers again.
    static constexpr size_t MaxCachedSessions = 100000;
    struct LiveSession {
        std::string playFabId;
        int64_t expiresMs;
    };
    Database& database;
    std::mutex sessionsMutex;
    std::unordered_map<std::string, LiveSession> liveSessions;
};
