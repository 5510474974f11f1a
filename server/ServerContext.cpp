// Start-up wiring of the stores and verifiers; see ServerContext.h.
#include "server/ServerContext.h"

#include "server/Crypto.h"
#include "server/Schema.h"

Result<std::unique_ptr<ServerContext>> ServerContext::Create(const std::string& titleId, ServerConfig config,
    const std::string& databasePath)
{
    auto ctx = std::make_unique<ServerContext>();
    ctx->titleId = titleId;
    ctx->config = std::move(config);
    Result<std::unique_ptr<Database>> db = Database::Open(databasePath);
    if (!db)
        return db.TakeError();
    ctx->db = std::move(*db);
    if (Result<void> migrated = Schema::Migrate(*ctx->db); !migrated)
        return migrated.TakeError();
    ctx->accounts = std::make_unique<AccountStore>(*ctx->db);
    ctx->data = std::make_unique<PlayerDataStore>(*ctx->db);
    ctx->statistics = std::make_unique<StatisticStore>(*ctx->db, ctx->config);
    ctx->friends = std::make_unique<FriendStore>(*ctx->db);
    for (const IssuerConfig& connection : ctx->config.openIdConnections) {
        Result<JwtVerifier> verifier = JwtVerifier::Create(connection, ctx->config.clockSkewSeconds);
        if (!verifier)
            return verifier.TakeError();
        ctx->openId.emplace(connection.connectionId, *verifier);
    }
    Result<GoogleVerifier> google = GoogleVerifier::Create(ctx->config.google, ctx->config.clockSkewSeconds);
    if (!google)
        return google.TakeError();
    ctx->google = std::make_unique<GoogleVerifier>(*google);
    Result<std::string> key = Crypto::RandomHex(32);
    if (!key)
        return key.TakeError();
    ctx->contentLinkKey = *key;
    return ctx;
}
