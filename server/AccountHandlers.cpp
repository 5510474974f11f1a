// Login and account calls; see AccountHandlers.h.
#include "server/AccountHandlers.h"

#include "platform/core/Log.h"
#include "server/Clock.h"
#include "server/Crypto.h"
#include "server/RequestReader.h"
#include "server/ResultJson.h"
#include "server/Router.h"
#include "server/ServerContext.h"

#include <algorithm>
#include <cctype>
#include <variant>

using nlohmann::json;
using wire::ErrorCode;
using Need = RequestReader::Need;

namespace {
// Title ids and device ids share this cap; identity tokens and the Google auth code get the larger
// one below, 16 * 1024 = 16384.
constexpr size_t MaxIdLength = 256;
constexpr size_t MaxTokenLength = 16 * 1024;

bool SameTitle(const std::string& a, const std::string& b)
{
    // The size test must come first: std::equal gets no end for b and would read past it if b were
    // shorter. "AB12" and "ab12" match, while "AB1" and "AB12" differ before a single character is
    // compared.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts keep the argument within unsigned char range; a negative char passed to
               // std::tolower is undefined behaviour.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Every login names the title; a server serves exactly one.
std::optional<ApiError> CheckTitle(ServerContext& ctx, RequestReader& reader)
{
    // Reads only TitleId from the caller's reader, which the login handlers then go on using for
    // their own fields.
    std::optional<std::string> title = reader.String(wire::field::TitleId, MaxIdLength, Need::Required);
    if (!reader.ok())
        return reader.Error();
    // Dereferencing title relies on Need::Required having turned a missing title into a reader
    // error, returned just above.
    if (!SameTitle(*title, ctx.titleId))
        return ApiError::Make(ErrorCode::InvalidTitleId, "Invalid title id");
    // nullopt means the title was accepted, so a caller stops only when it gets a value back.
    return std::nullopt;
}

// Builds the optional part of a login answer. A section appears only when its flag in params is
// true, and a failed data or statistics read just leaves its section out: by now the session is
// stored, so the sign-in still succeeds.
json InfoPayload(ServerContext& ctx, const Account& account, const json* params)
{
    // Both versions start at 0 and are present in every answer; null or non-object params return
    // just these two. Only UserDataVersion can be replaced below.
    json payload = {{wire::field::UserDataVersion, 0}, {wire::field::UserReadOnlyDataVersion, 0}};
    if (!params || !params->is_object())
        return payload;
    auto flag = [&](std::string_view name) {
        // contains must run before the lookup, because operator[] on a const json with a missing
        // key is undefined. Only a real JSON true counts: 1 or "true" leaves the section out.
        return params->contains(name) && (*params)[name].is_boolean() && (*params)[name].get<bool>();
    };
    if (flag(wire::field::GetUserAccountInfo)) {
        json title = {{wire::field::Created, Clock::FormatIso(account.createdMs)},
                      {wire::field::TitlePlayerAccount,
                       {{wire::field::Id, account.entityId}, {wire::field::Type, wire::TitlePlayerAccount}}}};
        if (account.displayName)
            title[wire::field::DisplayName] = *account.displayName;
        payload[wire::field::AccountInfo] = {{wire::field::PlayFabId, account.playFabId},
                                             {wire::field::Created, Clock::FormatIso(account.createdMs)},
                                             {wire::field::TitleInfo, title}};
    }
    if (flag(wire::field::GetUserData)) {
        // Keeps "no key list" apart from "an empty list": without a UserDataKeys array keys stays
        // nullopt, while [] gives an engaged, empty vector. Entries that are not strings are
        // dropped, so ["a", 1, "b"] asks for a and b.
        std::optional<std::vector<std::string>> keys;
        if (params->contains(wire::field::UserDataKeys) && (*params)[wire::field::UserDataKeys].is_array()) {
            keys.emplace();
            for (const json& k : (*params)[wire::field::UserDataKeys])
                if (k.is_string())
                    keys->push_back(k.get<std::string>());
        }
        Result<DataSnapshot> data = ctx.data->Read(account.playFabId, keys, false);
        // The data and its version are set together, so a failed read leaves version 0 and no
        // UserData field.
        if (data) {
            payload[wire::field::UserData] = ResultJson::UserData(*data);
            payload[wire::field::UserDataVersion] = data->version;
        }
    }
    if (flag(wire::field::GetPlayerStatistics)) {
        Result<std::vector<StatisticValue>> values = ctx.statistics->Read(account.playFabId, std::nullopt);
        if (values)
            payload[wire::field::PlayerStatistics] = ResultJson::Statistics(*values);
    }
    if (flag(wire::field::GetPlayerProfile)) {
        json profile = ResultJson::Profile(account.playFabId, account.displayName, ProfileView{true, false});
        profile[wire::field::TitleId] = ctx.titleId;
        payload[wire::field::PlayerProfile] = profile;
    }
    return payload;
}

// Signs in identity (creating its account when allowed) and answers a LoginResult.
Reply LoginAs(ServerContext& ctx, const Call& call, const Identity& identity, bool createAccount, const json* info)
{
    // The random values are made before the store is touched, so a failing generator leaves no new
    // account or session behind.
    Result<std::string> ticket = Crypto::RandomHex(32);
    Result<std::string> entityToken = Crypto::RandomHex(32);
    if (!ticket || !entityToken) {
        Log::Error("no random session ticket: " + ticket.error());
        return ApiError::Internal();
    }
    // The cast makes the product 64-bit. A lifetime of 30 days is 2,592,000 seconds, or
    // 2,592,000,000 ms, which no longer fits a signed 32-bit int. The same instant is stored with
    // the session and reported as TokenExpiration.
    int64_t expires = call.nowMs + int64_t(ctx.config.ticketLifetimeSeconds) * 1000;
    // Creation is rationed per address: with no creation left, only existing accounts sign in.
    bool mayCreate = createAccount && ctx.throttles->accounts.Has(call.clientAddress, call.nowMs);
    // The store receives only the SHA-256 of the ticket; the plain ticket exists here and in the
    // answer. PlayerForSession must therefore be given a hash made the same way.
    Result<std::optional<Account>> account =
        ctx.accounts->Login(identity, mayCreate, Crypto::Sha256Hex(*ticket), expires, call.nowMs);
    // An address is charged only once the store reports a new account, so signing in to an
    // existing one or a failed login costs no creation.
    if (account && *account && (*account)->newlyCreated)
        ctx.throttles->accounts.Take(call.clientAddress, call.nowMs);
    // An empty account has two causes. If the caller asked for creation and the throttle alone
    // forbade it, the answer is Throttled; otherwise it falls through to AccountNotFound below.
    // This test has to come before that one to tell them apart.
    if (account && !*account && createAccount && !mayCreate)
        return ApiError::Throttled(60);
    if (!account) {
        Log::Error("login failed: " + account.error());
        return ApiError::Internal();
    }
    if (!*account)
        return ApiError::Make(ErrorCode::AccountNotFound, "User not found");
    // Refers into account, which has to stay alive until the answer is built.
    const Account& a = **account;
    json entity = {{wire::field::Id, a.entityId},
                   {wire::field::Type, wire::TitlePlayerAccount},
                   {wire::field::TypeString, wire::TitlePlayerAccount}};
    // LastLoginTime is the login before this one. A player who has never signed in before has no
    // previousLoginMs and gets Clock::MinDateTime, so the field is present in either case.
    return json{
        {wire::field::PlayFabId, a.playFabId},
        {wire::field::SessionTicket, *ticket},
        {wire::field::NewlyCreated, a.newlyCreated},
        {wire::field::LastLoginTime, a.previousLoginMs ? Clock::FormatIso(*a.previousLoginMs) : std::string(Clock::MinDateTime)},
        {wire::field::SettingsForUser,
         {{wire::field::NeedsAttribution, false}, {wire::field::GatherDeviceInfo, false}, {wire::field::GatherFocusInfo, false}}},
        {wire::field::EntityToken,
         {{wire::field::EntityToken, *entityToken},
          {wire::field::TokenExpiration, Clock::FormatIso(expires)},
          {wire::field::Entity, entity}}},
        {wire::field::InfoResultPayload, InfoPayload(ctx, a, info)},
    };
}

// The OpenID identity an IdToken proves for a configured connection.
std::variant<VerifiedIdentity, ApiError> VerifyOpenId(ServerContext& ctx, RequestReader& reader, const Call& call)
{
    // Shared by login and linking. The reader check after these two fields also covers fields the
    // caller read earlier from the same reader, which is why neither caller checks reader.ok()
    // itself.
    std::optional<std::string> connection = reader.String(wire::field::ConnectionId, wire::MaxConnectionIdLength, Need::Required);
    std::optional<std::string> token = reader.String(wire::field::IdToken, MaxTokenLength, Need::Required);
    if (!reader.ok())
        return reader.Error();
    // find is used so that an unknown connection id from the request does not add an entry to the
    // map.
    auto verifier = ctx.openId.find(*connection);
    if (verifier == ctx.openId.end())
        return ApiError::Make(ErrorCode::InvalidIdentityProviderId, "No OpenID Connect connection with this id");
    // Verify is given whole seconds while call.nowMs is in milliseconds: 1700000000999 becomes
    // 1700000000.
    Result<VerifiedIdentity> identity = verifier->second.Verify(*token, call.nowMs / 1000);
    if (!identity) {
        Log::Info("identity token refused: " + identity.error());
        return ApiError::Make(ErrorCode::NotAuthorized, "The identity token was refused: " + identity.error());
    }
    return *identity;
}

// Reads every field first and checks the reader once, then applies the length rule, and leaves
// session and account work to LoginAs.
Reply LoginWithAndroidDeviceId(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    if (std::optional<ApiError> title = CheckTitle(ctx, reader))
        return *title;
    std::optional<std::string> device = reader.String(wire::field::AndroidDeviceId, MaxIdLength, Need::Required);
    bool create = reader.Bool(wire::field::CreateAccount);
    const json* info = reader.Object(wire::field::InfoRequestParameters);
    if (!reader.ok())
        return reader.Error();
    // The minimum comes from configuration, and the message is built from the same value so the
    // two cannot drift apart. The length is that of the raw id, before hashing.
    if (device->size() < ctx.config.limits.minimumDeviceIdLength)
        return ApiError::Field(wire::field::AndroidDeviceId, "The AndroidDeviceId field must have at least " +
                                                                 std::to_string(ctx.config.limits.minimumDeviceIdLength) +
                                                                 " characters.");
    // Only the hashed device id reaches the store. UnlinkAndroidDeviceId has to hash with the same
    // provider name to find this identity again; changing the hashing would cut existing devices
    // off from their accounts.
    return LoginAs(ctx, call, Identity{provider::AndroidDevice, ctx.HashId(provider::AndroidDevice, *device)}, create, info);
}

Reply LoginWithGoogleAccount(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    if (std::optional<ApiError> title = CheckTitle(ctx, reader))
        return *title;
    // The code is read as optional so that a title without Google sign-in answers
    // GoogleOAuthNotConfiguredForTitle even when the code is missing. Need::Required would report
    // the missing field first.
    std::optional<std::string> code = reader.String(wire::field::ServerAuthCode, MaxTokenLength);
    bool create = reader.Bool(wire::field::CreateAccount);
    const json* info = reader.Object(wire::field::InfoRequestParameters);
    if (!reader.ok())
        return reader.Error();
    if (!ctx.google->Enabled())
        return ApiError::Make(ErrorCode::GoogleOAuthNotConfiguredForTitle, "Google sign-in is not configured for this title");
    if (!code)
        return ApiError::Field(wire::field::ServerAuthCode, "The ServerAuthCode field is required.");
    // Exchange turns the code into a verified identity; only its subject is used, as the stable
    // key of the account.
    Result<VerifiedIdentity> google = ctx.google->Exchange(*code, call.nowMs / 1000);
    if (!google) {
        Log::Info("google sign-in refused: " + google.error());
        return ApiError::Make(ErrorCode::GoogleOAuthError, "Google sign-in failed: " + google.error());
    }
    return LoginAs(ctx, call, Identity{provider::Google, google->subject}, create, info);
}

Reply LoginWithOpenIdConnect(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    if (std::optional<ApiError> title = CheckTitle(ctx, reader))
        return *title;
    // Both fields are read before VerifyOpenId, so that its reader check also catches errors in
    // them.
    bool create = reader.Bool(wire::field::CreateAccount);
    const json* info = reader.Object(wire::field::InfoRequestParameters);
    std::variant<VerifiedIdentity, ApiError> identity = VerifyOpenId(ctx, reader, call);
    if (ApiError* error = std::get_if<ApiError>(&identity))
        return *error;
    const VerifiedIdentity& id = std::get<VerifiedIdentity>(identity);
    // The provider name contains the issuer, so equal subjects from two issuers stay separate:
    // issuer X gives "OpenIdConnect X". Two connections that yield the same issuer lead to the
    // same accounts, as the connection id is not part of the key.
    return LoginAs(ctx, call, Identity{provider::OpenId(id.issuer), id.subject}, create, info);
}

Reply LinkOpenIdConnect(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    // Without ForceLink an identity held by another player is refused; with it, Link moves the
    // identity to the caller.
    bool force = reader.Bool(wire::field::ForceLink);
    std::variant<VerifiedIdentity, ApiError> identity = VerifyOpenId(ctx, reader, call);
    if (ApiError* error = std::get_if<ApiError>(&identity))
        return *error;
    const VerifiedIdentity& id = std::get<VerifiedIdentity>(identity);
    // The identity is built exactly as in LoginWithOpenIdConnect, otherwise a linked identity
    // would not be found at the next login.
    Result<AccountStore::LinkOutcome> linked =
        ctx.accounts->Link(call.playFabId, Identity{provider::OpenId(id.issuer), id.subject}, force, call.nowMs);
    if (!linked) {
        Log::Error("link failed: " + linked.error());
        return ApiError::Internal();
    }
    // There is no default label, so compilers can warn when a new LinkOutcome is not handled; the
    // return after the switch covers a value that matches no case.
    switch (*linked) {
    case AccountStore::LinkOutcome::Linked: return Reply::Empty();
    case AccountStore::LinkOutcome::ClaimedByOther:
        return ApiError::Make(ErrorCode::LinkedIdentifierAlreadyClaimed, "This identity is already linked to another player");
    case AccountStore::LinkOutcome::OtherOfSameKind:
        return ApiError::Make(ErrorCode::AccountAlreadyLinked, "This account already has an identity of this provider");
    }
    return ApiError::Internal();
}

Reply UnlinkAndroidDeviceId(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    // The device id is optional here. Without one, hashed stays nullopt and Unlink picks the
    // device identity used last.
    std::optional<std::string> device = reader.String(wire::field::AndroidDeviceId, MaxIdLength);
    if (!reader.ok())
        return reader.Error();
    std::optional<std::string> hashed;
    if (device)
        hashed = ctx.HashId(provider::AndroidDevice, *device);
    Result<AccountStore::UnlinkOutcome> unlinked = ctx.accounts->Unlink(call.playFabId, provider::AndroidDevice, hashed);
    if (!unlinked) {
        Log::Error("unlink failed: " + unlinked.error());
        return ApiError::Internal();
    }
    // The two refusals depend on the request: NothingLinked can come only when no device id was
    // sent, NotLinkedHere only when one was.
    switch (*unlinked) {
    case AccountStore::UnlinkOutcome::Unlinked: return Reply::Empty();
    case AccountStore::UnlinkOutcome::NothingLinked:
        return ApiError::Make(ErrorCode::AccountNotLinked, "No Android device is linked to this account");
    case AccountStore::UnlinkOutcome::NotLinkedHere:
        return ApiError::Make(ErrorCode::DeviceNotLinked, "This device is not linked to this account");
    }
    return ApiError::Internal();
}

Reply UpdateUserTitleDisplayName(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    // A UTF-8 character takes up to four bytes, so this first limit leaves room for the longest
    // allowed name; the exact limit in characters is checked below.
    std::optional<std::string> name = reader.String(wire::field::DisplayName, 4 * wire::MaxDisplayNameLength, Need::Required);
    if (!reader.ok())
        return reader.Error();
    // A name for which Utf8Length gives no length is refused with the same answer as one that is
    // too short or too long.
    std::optional<size_t> length = Utf8Length(*name);
    if (!length || *length < size_t(wire::MinDisplayNameLength) || *length > size_t(wire::MaxDisplayNameLength))
        return ApiError::Field(wire::field::DisplayName, "DisplayName must be between 3 and 25 characters.");
    Result<bool> renamed = ctx.accounts->SetDisplayName(call.playFabId, *name);
    if (!renamed) {
        Log::Error("rename failed: " + renamed.error());
        return ApiError::Internal();
    }
    // false is not a failure but a name held by another player, so nothing is logged.
    if (!*renamed)
        return ApiError::Make(ErrorCode::NameNotAvailable, "Name not available");
    return json{{wire::field::DisplayName, *name}};
}
}  // namespace

namespace AccountHandlers {
// The handlers capture ctx by reference, so it must outlive the router's use of them. Logins are
// Anonymous because they create the session; the Session calls act on call.playFabId, never on a
// player named in the body.
void Register(Router& router, ServerContext& ctx)
{
    using Auth = Router::Auth;
    router.Add(wire::op::LoginWithAndroidDeviceID, Auth::Anonymous,
               [&ctx](const Call& c) { return LoginWithAndroidDeviceId(ctx, c); });
    router.Add(wire::op::LoginWithGoogleAccount, Auth::Anonymous,
               [&ctx](const Call& c) { return LoginWithGoogleAccount(ctx, c); });
    router.Add(wire::op::LoginWithOpenIdConnect, Auth::Anonymous,
               [&ctx](const Call& c) { return LoginWithOpenIdConnect(ctx, c); });
    router.Add(wire::op::LinkOpenIdConnect, Auth::Session, [&ctx](const Call& c) { return LinkOpenIdConnect(ctx, c); });
    router.Add(wire::op::UnlinkAndroidDeviceID, Auth::Session, [&ctx](const Call& c) { return UnlinkAndroidDeviceId(ctx, c); });
    router.Add(wire::op::UpdateUserTitleDisplayName, Auth::Session,
               [&ctx](const Call& c) { return UpdateUserTitleDisplayName(ctx, c); });
}
}  // namespace AccountHandlers
