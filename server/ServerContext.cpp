// Start-up wiring of the stores and verifiers; see ServerContext.h.
#include "server/ServerContext.h"

#include "server/Crypto.h"
#include "server/Schema.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The id-hashing secret: from the settings, or from a file made once with owner-only rights.
Result<std::string> LoadSecret(const ServerConfig& config, const std::string& databasePath)
{
    // An inline secret wins and no file is touched; ServerConfig::Parse has already checked its
    // length.
    if (!config.secret.empty())
        return config.secret;
    // Instances sharing a PostgreSQL database must hash with one secret: it has no folder of its
    // own to keep a made-up one in.
    if (config.secretFile.empty() && Database::IsPostgresLocation(databasePath))
        return Error{"a PostgreSQL database needs \"secret\" or \"secretFile\" in the settings, the same for every instance"};
    std::string path = config.secretFile.empty() ? databasePath + ".secret" : config.secretFile;
    // O_EXCL makes creating the file the test for its existence. An existing secret is not
    // truncated; open fails with EEXIST and the code below reads it. The mode applies from
    // creation, so there is no moment when others could open the file.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        Result<std::string> made = Crypto::RandomHex(32);
        // A short write counts as failure. fsync comes before the secret is used, because ids
        // hashed with a secret lost in a crash could not be matched again.
        bool written = made && write(fd, made->data(), made->size()) == static_cast<ssize_t>(made->size()) && fsync(fd) == 0;
        close(fd);
        if (!written) {
            // A partly written file left behind would be taken for the real secret at the next
            // start.
            unlink(path.c_str());
            return Error{"cannot write the secret file " + path};
        }
        return *made;
    }
    if (errno != EEXIST)
        return Error{"cannot create the secret file " + path + ": " + std::strerror(errno)};
    struct stat info {};
    // Only a regular file is read; opening a pipe, for instance, could block the start.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Error{"cannot read the secret file " + path};
    // Any right for group or others is refused: 0640 & 077 leaves 040, while 0600 and 0400 leave
    // 0.
    if ((info.st_mode & 077) != 0)
        return Error{"the secret file " + path + " may be read by others: chmod 600 it"};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string secret = text.str();
    // An editor or echo tends to end the file with a newline. Without trimming, the same secret
    // would hash differently from the file than from the inline setting.
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r' || secret.back() == ' '))
        secret.pop_back();
    if (secret.size() < 32)
        return Error{"the secret file " + path + " holds fewer than 32 characters"};
    return secret;
}

// Three outcomes: an error when the query fails, an empty optional when the key has no row, and
// otherwise the value.
Result<std::optional<std::string>> Meta(SqlConnection& db, const std::string& key)
{
    Result<Query> read = db.Prepare("SELECT value FROM server_meta WHERE key = ?1");
    if (!read)
        return read.TakeError();
    read->Bind(1, key);
    Result<bool> row = read->Step();
    if (!row)
        return row.TakeError();
    if (!*row)
        return std::optional<std::string>();
    return std::optional<std::string>(read->Text(0));
}

// Inserts or replaces in one statement, so callers need not know whether the key exists.
Result<void> SetMeta(SqlConnection& db, const std::string& key, const std::string& value)
{
    Result<Query> write =
        db.Prepare("INSERT INTO server_meta(key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    if (!write)
        return write.TakeError();
    return write->Bind(1, key).Bind(2, value).Run();
}

// A database serves one title, and its device ids are hashed with one secret: a server for
// another title, or with another secret (whose device logins would all fail), stops at start.
// A database from before hashing has its device ids hashed here, once.
Result<void> BindDatabase(ServerContext& ctx)
{
    return ctx.db->Write<void>([&](SqlConnection& db) -> Result<void> {
        Result<std::optional<std::string>> title = Meta(db, "title_id");
        if (!title)
            return title.TakeError();
        std::string ours = ctx.titleId;
        // Stored and compared in upper case, so "ab12" and "AB12" count as the same title. The
        // cast is needed because toupper is undefined for negative char values.
        for (char& c : ours)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // *title is the optional and **title the text in it. An empty optional means a database
        // not yet bound, which takes this title just below.
        if (*title && **title != ours)
            return Error{"the database belongs to title " + **title + ", not " + ours};
        if (!*title)
            if (Result<void> r = SetMeta(db, "title_id", ours); !r)
                return r;
        // A digest of a fixed text stands in for the secret: comparing it shows whether the secret
        // changed without storing the secret in the database. Changing this text would make
        // existing databases refuse their own secret.
        std::string check = Crypto::HmacSha256Hex(ctx.idSecret, "cubehoard id key check");
        Result<std::optional<std::string>> known = Meta(db, "id_key_check");
        if (!known)
            return known.TakeError();
        if (*known && **known != check)
            return Error{"the id secret is not the one this database's device ids were hashed with"};
        if (!*known) {
            // The ids are collected first, and the inner block ends the query before the updates
            // begin. Updating the table while reading it could bring a changed row up again and
            // hash it twice.
            std::vector<std::string> clear;
            {
                Result<Query> read = db.Prepare("SELECT subject FROM identities WHERE provider = ?1");
                if (!read)
                    return read.TakeError();
                read->Bind(1, provider::AndroidDevice);
                for (;;) {
                    Result<bool> row = read->Step();
                    if (!row)
                        return row.TakeError();
                    if (!*row)
                        break;
                    clear.push_back(read->Text(0));
                }
            }
            for (const std::string& subject : clear) {
                Result<Query> update = db.Prepare("UPDATE identities SET subject = ?1 WHERE provider = ?2 AND subject = ?3");
                if (!update)
                    return update.TakeError();
                if (Result<void> r = update->Bind(1, ctx.HashId(provider::AndroidDevice, subject))
                                         .Bind(2, provider::AndroidDevice)
                                         .Bind(3, subject)
                                         .Run();
                    !r)
                    return r;
            }
            // Stored after the last id is hashed, because its presence is what makes later starts
            // skip the hashing.
            if (Result<void> r = SetMeta(db, "id_key_check", check); !r)
                return r;
        }
        return Ok();
    });
}
}  // namespace

// Tests writing by really writing. The same key is replaced at each call, so the table does not
// grow.
Result<void> ServerContext::CheckWritable(int64_t nowMs)
{
    return db->Write<void>([&](SqlConnection& c) { return SetMeta(c, "health_checked_ms", std::to_string(nowMs)); });
}

// The provider name is part of the input, so equal ids of two providers get different hashes, and
// the newline keeps "a" + "bc" apart from "ab" + "c". A change to this format would orphan the ids
// already stored.
std::string ServerContext::HashId(const std::string& providerName, const std::string& id) const
{
    return Crypto::HmacSha256Hex(idSecret, providerName + "\n" + id);
}

// The order matters: open, migrate, load the secret, bind, then build the stores and verifiers.
// The first failure ends the start and destroys the half-built context.
Result<std::unique_ptr<ServerContext>> ServerContext::Create(const std::string& titleId, ServerConfig config,
                                                             const std::string& databasePath)
{
    auto ctx = std::make_unique<ServerContext>();
    ctx->titleId = titleId;
    // The parameter is moved from here on; the code below must read ctx->config.
    ctx->config = std::move(config);
    Result<std::unique_ptr<Database>> db = Database::Open(databasePath, ctx->config.http.threads);
    if (!db)
        return db.TakeError();
    ctx->db = std::move(*db);
    // Has to precede BindDatabase, which reads server_meta and identities.
    if (Result<void> migrated = Schema::Migrate(*ctx->db); !migrated)
        return migrated.TakeError();
    Result<std::string> secret = LoadSecret(ctx->config, databasePath);
    if (!secret)
        return secret.TakeError();
    // Has to be set before BindDatabase, whose check value and HashId calls both use it.
    ctx->idSecret = *secret;
    if (Result<void> bound = BindDatabase(*ctx); !bound)
        return bound.TakeError();
    ctx->accounts = std::make_unique<AccountStore>(*ctx->db);
    ctx->data = std::make_unique<PlayerDataStore>(*ctx->db);
    ctx->statistics = std::make_unique<StatisticStore>(*ctx->db, ctx->config);
    ctx->friends = std::make_unique<FriendStore>(*ctx->db);
    for (const IssuerConfig& connection : ctx->config.openIdConnections) {
        Result<JwtVerifier> verifier = JwtVerifier::Create(connection, ctx->config.clockSkewSeconds);
        if (!verifier)
            return verifier.TakeError();
        // Keyed by the connection id, which ParseJson guarantees is not empty.
        ctx->openId.emplace(connection.connectionId, *verifier);
    }
    Result<GoogleVerifier> google = GoogleVerifier::Create(ctx->config.google, ctx->config.clockSkewSeconds);
    if (!google)
        return google.TakeError();
    ctx->google = std::make_unique<GoogleVerifier>(*google);
    ctx->throttles = std::make_unique<Throttles>(ctx->config.limits);
    if (!ctx->config.contentLinkKey.empty()) {
        ctx->contentLinkKey = ctx->config.contentLinkKey;
    } else {
        // Made anew at each start, so instances behind one address need a configured key to accept
        // each other's links.
        Result<std::string> key = Crypto::RandomHex(32);
        if (!key)
            return key.TakeError();
        ctx->contentLinkKey = *key;
    }
    return ctx;
}
