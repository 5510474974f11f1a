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
#include "server/ServerConfig.h"
#include "server/StatisticStore.h"

#include <map>
#include <memory>
#include <string>

struct ServerContext {
    std::string titleId;
    ServerConfig config;
    std::unique_ptr<Database> db;
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<PlayerDataStore> data;
    std::unique_ptr<StatisticStore> statistics;
    std::unique_ptr<FriendStore> friends;
    std::map<std::string, JwtVerifier> openId; // by ConnectionId
    std::unique_ptr<GoogleVerifier> google;
    // Signs content download links; random per run, so links die with the process.
    std::string contentLinkKey;
    // "http://127.0.0.1:PORT", known once the socket is bound.
    std::string baseUrl;

    static Result<std::unique_ptr<ServerContext>> Create(const std::string& titleId, ServerConfig config,
        const std::string& databasePath);
};
