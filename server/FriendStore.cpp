// Friend lists; see FriendStore.h.
#include "server/FriendStore.h"

#include "server/Database.h"
#include "server/SqlConnection.h"

// Keeps a directed friend list per player as rows of the friends table. Add and Remove run their
// SQL inside a Write callback, List inside a Read one. A failed prepare or step leaves the
// callback as an error, while a full list or a repeated friend is an ordinary AddOutcome. List
// joins the players table for display names and puts the oldest entry first.
Result<FriendStore::AddOutcome> FriendStore::Add(const std::string& playFabId, const std::string& friendId, int64_t nowMs)
{
    return database.Write<AddOutcome>([&](SqlConnection& db) -> Result<AddOutcome> {
        {
            Result<Query> q =
                db.Prepare("SELECT COUNT(*), SUM(CASE WHEN friend_id = ? THEN 1 ELSE 0 END) FROM friends WHERE player_id = ?");
            if (!q)
                return q.TakeError();
            // The friend_id marker stands in the select list, ahead of the WHERE clause, so
            // friendId is bound first. An aggregate without GROUP BY yields one row even for an
            // empty list.
            q->Bind(1, friendId).Bind(2, playFabId);
            Result<bool> row = q->Step();
            if (!row)
                return row.TakeError();
            // Tested before the cap, so re-adding a friend to a full list of 1000 answers
            // AlreadyFriends rather than TooMany.
            if (q->Int(1) > 0)
                return AddOutcome::AlreadyFriends;
            if (q->Int(0) >= MaxFriends)
                return AddOutcome::TooMany;
        }
        Result<Query> q = db.Prepare("INSERT INTO friends (player_id, friend_id, created_ms) VALUES (?, ?, ?)");
        if (!q)
            return q.TakeError();
        q->Bind(1, playFabId).Bind(2, friendId).Bind(3, nowMs);
        if (Result<void> r = q->Run(); !r)
            return r.TakeError();
        return AddOutcome::Added;
    });
}

Result<bool> FriendStore::Remove(const std::string& playFabId, const std::string& friendId)
{
    return database.Write<bool>([&](SqlConnection& db) -> Result<bool> {
        Result<Query> q = db.Prepare("DELETE FROM friends WHERE player_id = ? AND friend_id = ?");
        if (!q)
            return q.TakeError();
        q->Bind(1, playFabId).Bind(2, friendId);
        if (Result<void> r = q->Run(); !r)
            return r.TakeError();
        return db.Changes() > 0;
    });
}

Result<std::vector<FriendRow>> FriendStore::List(const std::string& playFabId)
{
    return database.Read<std::vector<FriendRow>>([&](SqlConnection& db) -> Result<std::vector<FriendRow>> {
        // The inner join leaves out an entry whose friend has no players row. The id breaks ties
        // between equal created_ms values.
        Result<Query> q = db.Prepare("SELECT p.id, p.display_name FROM friends f JOIN players p ON p.id = f.friend_id "
                                     "WHERE f.player_id = ? ORDER BY f.created_ms, p.id");
        if (!q)
            return q.TakeError();
        q->Bind(1, playFabId);
        std::vector<FriendRow> rows;
        for (;;) {
            Result<bool> row = q->Step();
            if (!row)
                return row.TakeError();
            if (!*row)
                break;
            FriendRow f{q->Text(0), std::nullopt};
            if (!q->IsNull(1))
                f.displayName = q->Text(1);
            rows.push_back(f);
        }
        return rows;
    });
}
