// Friend list calls; see SocialHandlers.h.
#include "server/SocialHandlers.h"

#include "platform/core/Log.h"
#include "server/RequestReader.h"
#include "server/ResultJson.h"
#include "server/Router.h"
#include "server/ServerContext.h"

using nlohmann::json;
using wire::ErrorCode;
using Need = RequestReader::Need;

namespace {
// Answers the friend list calls for the player named by call.playFabId. Each handler reads its
// fields through a RequestReader and checks the reader before it touches a store. A store failure
// is logged with its detail, while the client gets only an internal error; expected outcomes such
// as an unknown player have error codes of their own. Register ties the handlers to their
// operation names.
constexpr size_t MaxIdLength = 64;
constexpr size_t MaxNameLength = 100;

Reply GetFriendsList(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    std::optional<ApiError> notAllowed;
    std::optional<ProfileView> view = ResultJson::ReadProfileConstraints(reader, notAllowed);
    // A malformed request is reported ahead of a disallowed one, and view means something only
    // once both checks have passed.
    if (!reader.ok())
        return reader.Error();
    if (notAllowed)
        return *notAllowed;
    Result<std::vector<FriendRow>> rows = ctx.friends->List(call.playFabId);
    if (!rows) {
        Log::Error("friend list read failed: " + rows.error());
        return ApiError::Internal();
    }
    // Starts as an explicit array so that a player without friends gets [] and not null.
    json friends = json::array();
    for (const FriendRow& row : *rows) {
        json entry = {{wire::field::FriendPlayFabId, row.playFabId}};
        // A friend without a display name has the field left out rather than sent as null or
        // empty.
        if (row.displayName)
            entry[wire::field::TitleDisplayName] = *row.displayName;
        if (view)
            entry[wire::field::Profile] = ResultJson::Profile(row.playFabId, row.displayName, *view);
        friends.push_back(entry);
    }
    return json{{wire::field::Friends, friends}};
}

// Finds the target by id first, then by display name; an empty string counts as not given. Only
// one lookup runs: an id that matches no account ends in AccountNotFound even if a valid display
// name came with it.
Reply AddFriend(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    std::optional<std::string> id = reader.String(wire::field::FriendPlayFabId, MaxIdLength);
    std::optional<std::string> displayName = reader.String(wire::field::FriendTitleDisplayName, MaxNameLength);
    std::optional<std::string> username = reader.String(wire::field::FriendUsername, MaxNameLength);
    std::optional<std::string> email = reader.String(wire::field::FriendEmail, MaxNameLength);
    if (!reader.ok())
        return reader.Error();
    std::optional<std::string> target;
    if (id && !id->empty()) {
        Result<std::optional<Account>> account = ctx.accounts->Find(*id);
        if (!account) {
            Log::Error("account lookup failed: " + account.error());
            return ApiError::Internal();
        }
        if (*account)
            target = *id;
    } else if (displayName && !displayName->empty()) {
        Result<std::optional<std::string>> found = ctx.accounts->FindByDisplayName(*displayName);
        if (!found) {
            Log::Error("account lookup failed: " + found.error());
            return ApiError::Internal();
        }
        // Stays empty when no account has that name, which the check on target below turns into
        // AccountNotFound.
        target = *found;
    } else if (!(username && !username->empty()) && !(email && !email->empty())) {
        // Reached only when all four fields are missing or empty. A user name or e-mail alone
        // skips this branch and leaves target unset.
        return ApiError::Field(wire::field::FriendPlayFabId, "One of FriendPlayFabId, FriendUsername, FriendEmail or "
                                                             "FriendTitleDisplayName is required.");
    }
    // Accounts here have no user names or e-mail addresses, so those never match.
    if (!target)
        return ApiError::Make(ErrorCode::AccountNotFound, "User not found");
    // Compared after the lookup, so players who give their own display name are caught as well as
    // those who give their own id.
    if (*target == call.playFabId)
        return ApiError::Field(wire::field::FriendPlayFabId, "A player cannot add themselves as a friend.");
    Result<FriendStore::AddOutcome> added = ctx.friends->Add(call.playFabId, *target, call.nowMs);
    if (!added) {
        Log::Error("friend add failed: " + added.error());
        return ApiError::Internal();
    }
    switch (*added) {
    case FriendStore::AddOutcome::Added: return json{{wire::field::Created, true}};
    case FriendStore::AddOutcome::AlreadyFriends:
        return ApiError::Make(ErrorCode::UsersAlreadyFriends, "The users are already friends");
    case FriendStore::AddOutcome::TooMany:
        return ApiError::Make(ErrorCode::OverLimit,
                              "A friend list holds at most " + std::to_string(FriendStore::MaxFriends) + " players");
    }
    // The cases above return for each named outcome; this keeps a defined reply for any other
    // value.
    return ApiError::Internal();
}

Reply RemoveFriend(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    // Required makes a missing id fail the reader, so *id is read only after ok() has passed.
    std::optional<std::string> id = reader.String(wire::field::FriendPlayFabId, MaxIdLength, Need::Required);
    if (!reader.ok())
        return reader.Error();
    Result<bool> removed = ctx.friends->Remove(call.playFabId, *id);
    if (!removed) {
        Log::Error("friend removal failed: " + removed.error());
        return ApiError::Internal();
    }
    // False means that nothing was removed, so removing the same friend twice gives an error the
    // second time.
    if (!*removed)
        return ApiError::Make(ErrorCode::UserNotFriend, "This player is not on the friend list");
    return Reply::Empty();
}
}  // namespace

namespace SocialHandlers {
// The handlers hold ctx by reference, so it must outlive the router. They act on call.playFabId,
// hence the session requirement on each.
void Register(Router& router, ServerContext& ctx)
{
    using Auth = Router::Auth;
    router.Add(wire::op::GetFriendsList, Auth::Session, [&ctx](const Call& c) { return GetFriendsList(ctx, c); });
    router.Add(wire::op::AddFriend, Auth::Session, [&ctx](const Call& c) { return AddFriend(ctx, c); });
    router.Add(wire::op::RemoveFriend, Auth::Session, [&ctx](const Call& c) { return RemoveFriend(ctx, c); });
}
}  // namespace SocialHandlers
