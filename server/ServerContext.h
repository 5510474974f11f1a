// Everything a request handler may use: the served title, the settings, the stores over the one
// database, the identity verifiers and the content link signer. Built once at start-up.
#pragma once
#include "platform/core/Result.h"
#include "server/AccountStore.h"
#include "server/Database.h"
#include "server/FriendStore.h"
#include "server/GoogleVerifier.h"
#include "server/JwtVerifier.h"
#include "server/PlayerDataStore.h"
#include "server/RateLimiter.h"
#include "server/ServerConfig.h"
#include "server/StatisticStore.h"

#include <map>
#include <memory>
#include <string>

// The request rates the settings allow, shared by every request.
struct Throttles {
    explicit Throttles(const ServiceLimits& limits)
        : player(limits.playerRequestsPerSecond, limits.playerBurst),
          address(limits.addressRequestsPerSecond, limits.addressBurst),
          logins(limits.loginsPerAddressPerMinute / 60.0, limits.loginsPerAddressPerMinute),
          accounts(limits.accountsPerAddressPerHour / 3600.0, limits.accountsPerAddressPerHour)
    {}
    RateLimiter player;
    RateLimiter address;
    RateLimiter logins;
    RateLimiter accounts;
};

struct ServerContext {
    std::string titleId;
    ServerConfig config;
    std::unique_ptr<Database> db;
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<PlayerDataStore> data;
    std::unique_ptr<StatisticStore> statistics;
    std::unique_ptr<FriendStore> friends;
    std::map<std::string, JwtVerifier> openId;  // by ConnectionId
    std::unique_ptr<GoogleVerifier> google;
    std::unique_ptr<Throttles> throttles;
    // Signs content download links: from the settings, or random per run (links die with the process).
    std::string contentLinkKey;
    // Keys the hashes under which device ids are kept: whoever reads the database cannot sign in.
    std::string idSecret;
    std::string HashId(const std::string& providerName, const std::string& id) const;
    // Whether the database takes a durable write now (a full disk or a lost file fails it).
    Result<void> CheckWritable(int64_t nowMs);
    // "http://127.0.0.1:PORT", known once the socket is bound.
    std::string baseUrl;

    static Result<std::unique_ptr<ServerContext>> Create(const std::string& titleId, ServerConfig config,
                                                         const std::string& databasePath);
};
