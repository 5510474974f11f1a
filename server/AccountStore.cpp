// Accounts, identities and sessions; see AccountStore.h.
#include "server/AccountStore.h"

#include "server/Crypto.h"
#include "server/Database.h"
#include "server/SqlConnection.h"

namespace {
// Display names are unique without regard to case: SQLite's column compares them NOCASE, and
// PostgreSQL's unique index is on lower(display_name).
const char* SameNameSql = "SELECT id FROM players WHERE display_name = ?";
// lower is applied to both sides, so "Ann" finds "ANN". db.Sql chooses between the two statements,
// so they must keep the same single parameter and the same result column.
const char* SameNamePostgresSql = "SELECT id FROM players WHERE lower(display_name) = lower(?)";

// Ids look like the service's: 16 upper-case hex digits from the OS generator.
Result<std::string> NewId()
{
    // Two digits per byte turn 8 bytes into 16 digits. Nothing here checks that the id is unused;
    // CreatePlayer leaves that to its insert.
    Result<std::vector<uint8_t>> bytes = Crypto::RandomBytes(8);
    if (!bytes)
        return bytes.TakeError();
    return Crypto::Hex(bytes->data(), bytes->size(), true);
}

// Has three results: an error when the query fails, an empty optional when no such player exists,
// and otherwise the account. newlyCreated stays false, since only Login can know it. Runs on the
// caller's connection, so Login can use it inside its own transaction.
Result<std::optional<Account>> ReadAccount(SqlConnection& db, const std::string& playFabId)
{
    Result<Query> q = db.Prepare("SELECT id, entity_id, display_name, created_ms, last_login_ms FROM players WHERE id = ?");
    if (!q)
        return q.TakeError();
    q->Bind(1, playFabId);
    Result<bool> row = q->Step();
    if (!row)
        return row.TakeError();
    if (!*row)
        return std::optional<Account>();
    Account account;
    account.playFabId = q->Text(0);
    account.entityId = q->Text(1);
    // The NULL test keeps "no name yet" distinct from an empty text; last_login_ms below gets the
    // same treatment, so a player without a login has no previousLoginMs.
    if (!q->IsNull(2))
        account.displayName = q->Text(2);
    account.createdMs = q->Int(3);
    if (!q->IsNull(4))
        account.previousLoginMs = q->Int(4);
    return std::optional<Account>(account);
}

// Returns the player id or nullopt. Provider and subject together are the conflict key of the
// inserts below, so at most one player owns an identity.
Result<std::optional<std::string>> IdentityOwner(SqlConnection& db, const Identity& identity)
{
    Result<Query> q = db.Prepare("SELECT player_id FROM identities WHERE provider = ? AND subject = ?");
    if (!q)
        return q.TakeError();
    q->Bind(1, identity.provider).Bind(2, identity.subject);
    Result<bool> row = q->Step();
    if (!row)
        return row.TakeError();
    return *row ? std::optional<std::string>(q->Text(0)) : std::nullopt;
}

Result<std::string> CreatePlayer(SqlConnection& db, int64_t nowMs)
{
    // Retries with fresh ids when one is already in use, and gives up after eight tries instead of
    // looping forever.
    for (int attempt = 0; attempt < 8; ++attempt) {
        Result<std::string> id = NewId();
        Result<std::string> entity = NewId();
        if (!id || !entity)
            return Error{"no random ids"};
        // ON CONFLICT DO NOTHING makes a taken id a normal result with no row inserted rather than
        // an error, so the loop can go on.
        Result<Query> q = db.Prepare("INSERT INTO players (id, entity_id, created_ms) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
        if (!q)
            return q.TakeError();
        q->Bind(1, *id).Bind(2, *entity).Bind(3, nowMs);
        if (Result<void> r = q->Run(); !r)
            return r.TakeError();
        // One changed row means the insert took effect; zero means a conflict, and both ids are
        // drawn again.
        if (db.Changes() == 1)
            return *id;
    }
    return Error{"could not find a free player id"};
}
}  // namespace

Result<std::optional<Account>> AccountStore::Login(const Identity& identity, bool createAccount, const std::string& ticketHash,
                                                   int64_t ticketExpiresMs, int64_t nowMs)
{
    // Finding the owner, creating the player and storing the session share one Write, so two first
    // logins of one identity are not handled as unrelated steps.
    return database.Write<std::optional<Account>>([&](SqlConnection& db) -> Result<std::optional<Account>> {
        Result<std::optional<std::string>> owner = IdentityOwner(db, identity);
        if (!owner)
            return owner.TakeError();
        bool created = false;
        std::string playFabId;
        if (*owner) {
            playFabId = **owner;
        } else {
            // Returns before anything is written: an unknown identity leaves no player and no
            // session, and LoginAs sees an empty optional.
            if (!createAccount)
                return std::optional<Account>();
            Result<std::string> id = CreatePlayer(db, nowMs);
            if (!id)
                return id.TakeError();
            playFabId = *id;
            created = true;
        }
        // Must come before last_login_ms is updated below. The account then carries the earlier
        // login time, which LoginAs reports as LastLoginTime; read later, it would be nowMs.
        Result<std::optional<Account>> account = ReadAccount(db, playFabId);
        if (!account)
            return account.TakeError();
        if (!*account)
            return Error{"identity points at a missing account"};
        (*account)->newlyCreated = created;

        // One statement serves both cases: a new player's identity is inserted, a known one only
        // gets a new last_used_ms and keeps its player_id. Unlink uses that time to choose a
        // device when none is named.
        Result<Query> touch =
            db.Prepare("INSERT INTO identities (provider, subject, player_id, last_used_ms) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (provider, subject) DO UPDATE SET last_used_ms = excluded.last_used_ms");
        if (!touch)
            return touch.TakeError();
        touch->Bind(1, identity.provider).Bind(2, identity.subject).Bind(3, playFabId).Bind(4, nowMs);
        if (Result<void> r = touch->Run(); !r)
            return r.TakeError();
        Result<Query> seen = db.Prepare("UPDATE players SET last_login_ms = ? WHERE id = ?");
        if (!seen)
            return seen.TakeError();
        seen->Bind(1, nowMs).Bind(2, playFabId);
        if (Result<void> r = seen->Run(); !r)
            return r.TakeError();
        // Each successful login also clears out expired sessions of all players. The <= is the
        // exact opposite of the > in PlayerForSession, so a session deleted here was already
        // refused there.
        Result<Query> purge = db.Prepare("DELETE FROM sessions WHERE expires_ms <= ?");
        if (!purge)
            return purge.TakeError();
        purge->Bind(1, nowMs);
        if (Result<void> r = purge->Run(); !r)
            return r.TakeError();
        // Adds a session without touching the player's other ones, so several devices can stay
        // signed in at once.
        Result<Query> session = db.Prepare("INSERT INTO sessions (ticket_hash, player_id, expires_ms) VALUES (?, ?, ?)");
        if (!session)
            return session.TakeError();
        session->Bind(1, ticketHash).Bind(2, playFabId).Bind(3, ticketExpiresMs);
        if (Result<void> r = session->Run(); !r)
            return r.TakeError();
        return account;
    });
}

Result<std::optional<std::string>> AccountStore::PlayerForSession(const std::string& ticketHash, int64_t nowMs)
{
    {
        // The lock covers only the map lookup and is released before the database is asked, so a
        // slow query does not hold up other callers.
        std::lock_guard<std::mutex> lock(sessionsMutex);
        auto found = liveSessions.find(ticketHash);
        // The expiry is compared on each hit, because expired entries stay in the map. With
        // expiresMs 5000, a call at 4999 is answered here and one at 5000 goes on to the query,
        // which refuses it too.
        if (found != liveSessions.end() && found->second.expiresMs > nowMs)
            return std::optional<std::string>(found->second.playFabId);
    }
    struct Found {
        std::string playFabId;
        int64_t expiresMs;
    };
    Result<std::optional<Found>> session =
        database.Read<std::optional<Found>>([&](SqlConnection& db) -> Result<std::optional<Found>> {
            Result<Query> q = db.Prepare("SELECT player_id, expires_ms FROM sessions WHERE ticket_hash = ? AND expires_ms > ?");
            if (!q)
                return q.TakeError();
            q->Bind(1, ticketHash).Bind(2, nowMs);
            Result<bool> row = q->Step();
            if (!row)
                return row.TakeError();
            return *row ? std::optional<Found>(Found{q->Text(0), q->Int(1)}) : std::nullopt;
        });
    if (!session)
        return session.TakeError();
    // An unknown or expired ticket is not remembered, so made-up tickets cannot fill the map.
    if (!*session)
        return std::optional<std::string>();
    std::lock_guard<std::mutex> lock(sessionsMutex);
    // Clearing before the insert keeps the map at 100000 entries or fewer. It drops live sessions
    // as well, which costs each of them one more query but signs nobody out.
    if (liveSessions.size() >= MaxCachedSessions)
        liveSessions.clear();
    // Two threads may miss at the same time and both store the ticket; they write the same values,
    // so the order does not matter.
    liveSessions[ticketHash] = LiveSession{(*session)->playFabId, (*session)->expiresMs};
    return std::optional<std::string>((*session)->playFabId);
}

Result<std::optional<Account>> AccountStore::Find(const std::string& playFabId)
{
    return database.Read<std::optional<Account>>([&](SqlConnection& db) { return ReadAccount(db, playFabId); });
}

Result<std::optional<std::string>> AccountStore::FindByDisplayName(const std::string& displayName)
{
    return database.Read<std::optional<std::string>>([&](SqlConnection& db) -> Result<std::optional<std::string>> {
        // Matches without regard to case, with the same pair of statements as SetDisplayName, so a
        // name found here is one that SetDisplayName treats as taken.
        Result<Query> q = db.Prepare(db.Sql(SameNameSql, SameNamePostgresSql));
        if (!q)
            return q.TakeError();
        q->Bind(1, displayName);
        Result<bool> row = q->Step();
        if (!row)
            return row.TakeError();
        return *row ? std::optional<std::string>(q->Text(0)) : std::nullopt;
    });
}

Result<AccountStore::LinkOutcome> AccountStore::Link(const std::string& playFabId, const Identity& identity, bool force,
                                                     int64_t nowMs)
{
    return database.Write<LinkOutcome>([&](SqlConnection& db) -> Result<LinkOutcome> {
        Result<std::optional<std::string>> owner = IdentityOwner(db, identity);
        if (!owner)
            return owner.TakeError();
        // Linking again what the player already holds succeeds without a write, so a repeated call
        // is harmless. It must precede the check for an existing identity of this provider, which
        // would otherwise refuse it.
        if (*owner && **owner == playFabId)
            return LinkOutcome::Linked;
        if (*owner && !force)
            return LinkOutcome::ClaimedByOther;
        // One identity per provider and account: a second, different subject is refused.
        Result<Query> mine = db.Prepare("SELECT 1 FROM identities WHERE player_id = ? AND provider = ?");
        if (!mine)
            return mine.TakeError();
        mine->Bind(1, playFabId).Bind(2, identity.provider);
        Result<bool> has = mine->Step();
        if (!has)
            return has.TakeError();
        // force does not override this rule: it can take an identity from another player, but not
        // replace the caller's own one.
        if (*has)
            return LinkOutcome::OtherOfSameKind;
        // The conflict branch is the forced move. If A holds the identity and B links it with
        // force, the row's player_id changes from A to B, so A can no longer sign in with it.
        Result<Query> put = db.Prepare("INSERT INTO identities (provider, subject, player_id, last_used_ms) VALUES (?, ?, ?, ?) "
                                       "ON CONFLICT (provider, subject) DO UPDATE SET player_id = excluded.player_id, "
                                       "last_used_ms = excluded.last_used_ms");
        if (!put)
            return put.TakeError();
        put->Bind(1, identity.provider).Bind(2, identity.subject).Bind(3, playFabId).Bind(4, nowMs);
        if (Result<void> r = put->Run(); !r)
            return r.TakeError();
        return LinkOutcome::Linked;
    });
}

Result<AccountStore::UnlinkOutcome> AccountStore::Unlink(const std::string& playFabId, const std::string& providerName,
                                                         const std::optional<std::string>& subject)
{
    return database.Write<UnlinkOutcome>([&](SqlConnection& db) -> Result<UnlinkOutcome> {
        // Both branches settle on one subject to delete, so a call removes a single identity even
        // if the player has several of this provider.
        std::string target;
        if (subject) {
            Result<Query> q = db.Prepare("SELECT 1 FROM identities WHERE player_id = ? AND provider = ? AND subject = ?");
            if (!q)
                return q.TakeError();
            q->Bind(1, playFabId).Bind(2, providerName).Bind(3, *subject);
            Result<bool> row = q->Step();
            if (!row)
                return row.TakeError();
            // Also the answer when the subject exists but belongs to another player, since the
            // query asks for the caller's own rows.
            if (!*row)
                return UnlinkOutcome::NotLinkedHere;
            target = *subject;
        } else {
            // Newest first with LIMIT 1: of devices last used at 100 and 300, the one used at 300
            // is chosen.
            Result<Query> q = db.Prepare("SELECT subject FROM identities WHERE player_id = ? AND provider = ? "
                                         "ORDER BY last_used_ms DESC LIMIT 1");
            if (!q)
                return q.TakeError();
            q->Bind(1, playFabId).Bind(2, providerName);
            Result<bool> row = q->Step();
            if (!row)
                return row.TakeError();
            if (!*row)
                return UnlinkOutcome::NothingLinked;
            target = q->Text(0);
        }
        Result<Query> drop = db.Prepare("DELETE FROM identities WHERE player_id = ? AND provider = ? AND subject = ?");
        if (!drop)
            return drop.TakeError();
        drop->Bind(1, playFabId).Bind(2, providerName).Bind(3, target);
        if (Result<void> r = drop->Run(); !r)
            return r.TakeError();
        return UnlinkOutcome::Unlinked;
    });
}

Result<bool> AccountStore::SetDisplayName(const std::string& playFabId, const std::string& displayName)
{
    return database.Write<bool>([&](SqlConnection& db) -> Result<bool> {
        {
            // The inner block ends the lookup query before the update is prepared.
            Result<Query> taken = db.Prepare(db.Sql(SameNameSql, SameNamePostgresSql));
            if (!taken)
                return taken.TakeError();
            taken->Bind(1, displayName);
            Result<bool> row = taken->Step();
            if (!row)
                return row.TakeError();
            // A row that belongs to the caller is no obstacle, so a player may change "ann" to
            // "Ann" or set the same name again.
            if (*row && taken->Text(0) != playFabId)
                return false;
        }
        Result<Query> q = db.Prepare("UPDATE players SET display_name = ? WHERE id = ?");
        if (!q)
            return q.TakeError();
        q->Bind(1, displayName).Bind(2, playFabId);
        if (Result<void> r = q->Run(); !r)
            return r.TakeError();
        return true;
    });
}

Result<void> AccountStore::RegisterPush(const std::string& playFabId, const std::string& deviceToken, int64_t nowMs)
{
    return database.Write<void>([&](SqlConnection& db) -> Result<void> {
        // player_id is the conflict key, so a player has one registration and a new device token
        // replaces the former one.
        Result<Query> q = db.Prepare("INSERT INTO push_registrations (player_id, device_token, updated_ms) VALUES (?, ?, ?) "
                                     "ON CONFLICT (player_id) DO UPDATE SET device_token = excluded.device_token, "
                                     "updated_ms = excluded.updated_ms");
        if (!q)
            return q.TakeError();
        q->Bind(1, playFabId).Bind(2, deviceToken).Bind(3, nowMs);
        return q->Run();
    });
}
