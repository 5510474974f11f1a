// The calls' JSON bodies; see PlayFabJson.h. Results are read through small checked accessors
// that throw a local exception type, turned into one error naming the member at the top.
#include "platform/cloud/PlayFabJson.h"

#include "platform/cloud/Wire.h"

#include <limits>

using nlohmann::json;

namespace PlayFab::Json {
namespace {

// Turns request records into JSON objects and the service's JSON back into result records. Each
// Write overload builds a body on its own, using Optional to skip unset members. Each result
// reader passes a lambda to Read, and the lambda pulls members through the checked accessors. A
// failed check throws BadMember, which Read catches and returns as an Error, so one bad member
// rejects the whole result. No state is shared between calls.
struct BadMember {
    std::string what;
};

std::string Key(std::string_view name) { return std::string(name); }

// Tests only whether the optional is set, not what it holds: ThruCDN set to false is sent as
// false, and a set but empty string is sent as an empty string.
template <typename T>
void Optional(json& out, std::string_view name, const std::optional<T>& value)
{
    if (value.has_value())
        out[Key(name)] = *value;
}

const char* PermissionName(UserDataPermission p)
{
    // The caller's json reads this pointer up to a terminating zero, so both constants must be
    // views of whole, zero-terminated literals.
    return p == UserDataPermission::Public ? wire::PermissionPublic.data() : wire::PermissionPrivate.data();
}

// Both flags are written, false ones included. A braced list whose elements are all pairs starting
// with a string becomes a JSON object, not an array; the Write functions below rely on the same
// rule.
json Constraints(const PlayerProfileViewConstraints& c)
{
    return {{Key(wire::field::ShowDisplayName), c.ShowDisplayName}, {Key(wire::field::ShowAvatarUrl), c.ShowAvatarUrl}};
}

// ---- checked readers ----
const json* Member(const json& object, std::string_view name)
{
    // Also catches nested values: a list entry that is a number or a string fails here on its
    // first member lookup.
    if (!object.is_object())
        throw BadMember{"expected an object"};
    auto it = object.find(Key(name));
    // An explicit null counts as absent, so optional members fall back to their defaults and
    // required ones are reported.
    if (it == object.end() || it->is_null())
        return nullptr;
    // Points into the caller's document, so it must not outlive that document.
    return &*it;
}

// Absent, null and wrongly typed members all give the same error; an empty string is accepted.
std::string RequiredString(const json& object, std::string_view name)
{
    const json* m = Member(object, name);
    if (m == nullptr || !m->is_string())
        throw BadMember{Key(name) + ": expected a string"};
    return m->get<std::string>();
}

// Only absence or null yields nullopt. A number where text belongs still throws, so value_or at
// the callers never hides a wrong type.
std::optional<std::string> OptionalString(const json& object, std::string_view name)
{
    const json* m = Member(object, name);
    if (m == nullptr)
        return std::nullopt;
    if (!m->is_string())
        throw BadMember{Key(name) + ": expected a string"};
    return m->get<std::string>();
}

// Reads a whole number within low..high, both ends included. An absent optional member returns 0
// without a range check. high must not be negative, since it is cast to unsigned below.
int64_t Integer(const json& object, std::string_view name, int64_t low, int64_t high, bool required)
{
    const json* m = Member(object, name);
    if (m == nullptr) {
        if (required)
            throw BadMember{Key(name) + ": missing"};
        return 0;
    }
    // Numbers parsed with a fraction or exponent are stored as floating point, so 5.0 is refused
    // although its value is whole.
    if (!m->is_number_integer())
        throw BadMember{Key(name) + ": expected a whole number"};
    // Must come before the signed conversion: 18446744073709551615 would turn into -1 there and
    // then pass the range check of Int32.
    if (m->is_number_unsigned() && m->get<uint64_t>() > static_cast<uint64_t>(high))
        throw BadMember{Key(name) + ": out of range"};
    const int64_t v = m->get<int64_t>();
    if (v < low || v > high)
        throw BadMember{Key(name) + ": out of range"};
    return v;
}

// The range check makes the narrowing cast lossless: 2147483647 passes, 2147483648 is an error
// instead of wrapping to a negative value.
int32_t Int32(const json& o, std::string_view name, bool required = true)
{
    return static_cast<int32_t>(
        Integer(o, name, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), required));
}

// Accepts 0 to 4294967295; -1 is reported as out of range rather than wrapping to the maximum.
uint32_t UInt32(const json& o, std::string_view name, bool required = true)
{
    return static_cast<uint32_t>(Integer(o, name, 0, std::numeric_limits<uint32_t>::max(), required));
}

// An absent flag reads as false, but 0, 1 or "true" in its place is an error.
bool Bool(const json& object, std::string_view name)
{
    const json* m = Member(object, name);
    if (m == nullptr)
        return false;
    if (!m->is_boolean())
        throw BadMember{Key(name) + ": expected true or false"};
    return m->get<bool>();
}

// Returns null for an absent list, which the callers treat as an empty one, leaving the result's
// vector empty without an error.
const json* Array(const json& object, std::string_view name)
{
    const json* m = Member(object, name);
    if (m != nullptr && !m->is_array())
        throw BadMember{Key(name) + ": expected an array"};
    return m;
}

// Distinguishes no profile (nullopt) from a profile with nothing in it: an empty object gives a
// model with an empty PlayerId and unset name and picture.
std::optional<PlayerProfileModel> Profile(const json& object)
{
    const json* p = Member(object, wire::field::Profile);
    if (p == nullptr)
        return std::nullopt;
    PlayerProfileModel profile;
    profile.PlayerId = OptionalString(*p, wire::field::PlayerId).value_or("");
    profile.DisplayName = OptionalString(*p, wire::field::DisplayName);
    profile.AvatarUrl = OptionalString(*p, wire::field::AvatarUrl);
    return profile;
}

// Runs a reader and is the one place where its exceptions become an Error, prefixed with the
// result's name. A login without a ticket fails with the text "LoginResult." followed by the
// member name and ": expected a string". Other exception types pass through.
template <typename T, typename F>
Result<T> Read(const json& data, const char* what, F&& read)
{
    try {
        if (!data.is_object())
            return Error{std::string(what) + ": expected an object"};
        return read(data);
    } catch (const BadMember& bad) {
        // Only the innermost member is named, so a bad entry in a list is reported without its
        // index.
        return Error{std::string(what) + "." + bad.what};
    } catch (const json::exception& e) {
        // A backstop for errors the JSON library raises itself, so they also reach the caller as a
        // Result.
        return Error{std::string(what) + ": " + e.what()};
    }
}

}  // namespace

// ---- requests ----
json Write(const LoginWithAndroidDeviceIDRequest& r)
{
    // TitleId is written as the request holds it, even when empty; the configured title is not
    // filled in here.
    json out = {{Key(wire::field::TitleId), r.TitleId},
                {Key(wire::field::AndroidDeviceId), r.AndroidDeviceId},
                {Key(wire::field::CreateAccount), r.CreateAccount}};
    Optional(out, "AndroidDevice", r.AndroidDevice);
    Optional(out, "OS", r.OS);
    return out;
}

json Write(const LoginWithGoogleAccountRequest& r)
{
    return {{Key(wire::field::TitleId), r.TitleId},
            {Key(wire::field::ServerAuthCode), r.ServerAuthCode},
            {Key(wire::field::CreateAccount), r.CreateAccount}};
}

json Write(const LoginWithOpenIdConnectRequest& r)
{
    return {{Key(wire::field::TitleId), r.TitleId},
            {Key(wire::field::ConnectionId), r.ConnectionId},
            {Key(wire::field::IdToken), r.IdToken},
            {Key(wire::field::CreateAccount), r.CreateAccount}};
}

// ForceLink is not optional, so false is sent explicitly.
json Write(const LinkOpenIdConnectRequest& r)
{
    return {{Key(wire::field::ConnectionId), r.ConnectionId},
            {Key(wire::field::IdToken), r.IdToken},
            {Key(wire::field::ForceLink), r.ForceLink}};
}

// Starts from an explicit empty object because a default json is null: with no device id set, the
// body must still be {} and not null.
json Write(const UnlinkAndroidDeviceIDRequest& r)
{
    json out = json::object();
    Optional(out, wire::field::AndroidDeviceId, r.AndroidDeviceId);
    return out;
}

json Write(const UpdateUserTitleDisplayNameRequest& r) { return {{Key(wire::field::DisplayName), r.DisplayName}}; }

// An unset Keys is left out, while a set but empty list is sent as []; the two are different
// requests.
json Write(const GetUserDataRequest& r)
{
    json out = json::object();
    Optional(out, wire::field::Keys, r.Keys);
    Optional(out, wire::field::PlayFabId, r.PlayFabId);
    return out;
}

json Write(const UpdateUserDataRequest& r)
{
    json out = json::object();
    // Written even when the map is empty, giving {}, whereas an empty KeysToRemove is left out.
    out[Key(wire::field::Data)] = r.Data;
    if (!r.KeysToRemove.empty())
        out[Key(wire::field::KeysToRemove)] = r.KeysToRemove;
    // Goes through PermissionName because the library would write the enum itself as a number.
    if (r.Permission.has_value())
        out[Key(wire::field::Permission)] = PermissionName(*r.Permission);
    return out;
}

// The list starts as an explicit array, so an empty request sends [] and not null. Each item
// carries its own optional Version, and the items keep the order of the request.
json Write(const UpdatePlayerStatisticsRequest& r)
{
    json list = json::array();
    for (const StatisticUpdate& s : r.Statistics) {
        json item = {{Key(wire::field::StatisticName), s.StatisticName}, {Key(wire::field::Value), s.Value}};
        Optional(item, wire::field::Version, s.Version);
        list.push_back(std::move(item));
    }
    // The inner pair starts with a string, so the result is an object with one member holding the
    // list.
    return {{Key(wire::field::Statistics), std::move(list)}};
}

json Write(const GetPlayerStatisticsRequest& r)
{
    json out = json::object();
    Optional(out, wire::field::StatisticNames, r.StatisticNames);
    return out;
}

// StartPosition is sent even when 0, while MaxResultsCount and ProfileConstraints appear only when
// set.
json Write(const GetLeaderboardRequest& r)
{
    json out = {{Key(wire::field::StatisticName), r.StatisticName}, {Key(wire::field::StartPosition), r.StartPosition}};
    Optional(out, wire::field::MaxResultsCount, r.MaxResultsCount);
    if (r.ProfileConstraints.has_value())
        out[Key(wire::field::ProfileConstraints)] = Constraints(*r.ProfileConstraints);
    return out;
}

// Builds the same body as GetLeaderboardRequest plus IncludeSteamFriends; a change to the common
// members has to be made in both.
json Write(const GetFriendLeaderboardRequest& r)
{
    json out = {{Key(wire::field::StatisticName), r.StatisticName}, {Key(wire::field::StartPosition), r.StartPosition}};
    Optional(out, wire::field::MaxResultsCount, r.MaxResultsCount);
    if (r.ProfileConstraints.has_value())
        out[Key(wire::field::ProfileConstraints)] = Constraints(*r.ProfileConstraints);
    Optional(out, "IncludeSteamFriends", r.IncludeSteamFriends);
    return out;
}

json Write(const GetFriendsListRequest& r)
{
    json out = json::object();
    if (r.ProfileConstraints.has_value())
        out[Key(wire::field::ProfileConstraints)] = Constraints(*r.ProfileConstraints);
    Optional(out, "IncludeSteamFriends", r.IncludeSteamFriends);
    return out;
}

// Writes each identifier that is set, so a caller who means one way of naming the friend must fill
// only that one.
json Write(const AddFriendRequest& r)
{
    json out = json::object();
    Optional(out, wire::field::FriendPlayFabId, r.FriendPlayFabId);
    Optional(out, wire::field::FriendUsername, r.FriendUsername);
    Optional(out, wire::field::FriendEmail, r.FriendEmail);
    Optional(out, wire::field::FriendTitleDisplayName, r.FriendTitleDisplayName);
    return out;
}

json Write(const RemoveFriendRequest& r) { return {{Key(wire::field::FriendPlayFabId), r.FriendPlayFabId}}; }

// Key is always sent; the method and the CDN choice are left out unless the caller sets them.
json Write(const GetContentDownloadUrlRequest& r)
{
    json out = {{Key(wire::field::Key), r.Key}};
    Optional(out, wire::field::HttpMethod, r.HttpMethod);
    Optional(out, "ThruCDN", r.ThruCDN);
    return out;
}

json Write(const AndroidDevicePushNotificationRegistrationRequest& r)
{
    json out = {{Key(wire::field::DeviceToken), r.DeviceToken}};
    Optional(out, "SendPushNotificationConfirmation", r.SendPushNotificationConfirmation);
    Optional(out, "ConfirmationMessage", r.ConfirmationMessage);
    return out;
}

// ---- results ----
Result<LoginResult> ReadLoginResult(const json& data)
{
    return Read<LoginResult>(data, "LoginResult", [](const json& d) {
        LoginResult r;
        // The player id and the ticket are the two members a login cannot do without; the rest
        // fall back to defaults.
        r.PlayFabId = RequiredString(d, wire::field::PlayFabId);
        r.SessionTicket = RequiredString(d, wire::field::SessionTicket);
        r.NewlyCreated = Bool(d, wire::field::NewlyCreated);
        r.LastLoginTime = OptionalString(d, wire::field::LastLoginTime).value_or("");
        // The name appears on two levels: the outer member is an object, and the token text is a
        // member of the same name inside it. Reading the outer one as a string would fail.
        if (const json* token = Member(d, wire::field::EntityToken)) {
            EntityTokenResponse t;
            t.EntityToken = OptionalString(*token, wire::field::EntityToken).value_or("");
            t.TokenExpiration = OptionalString(*token, wire::field::TokenExpiration).value_or("");
            // The entity may be absent, but once present it must have an Id; a missing Type
            // becomes an empty string.
            if (const json* entity = Member(*token, wire::field::Entity))
                t.Entity =
                    EntityKey{RequiredString(*entity, wire::field::Id), OptionalString(*entity, wire::field::Type).value_or("")};
            r.EntityToken = std::move(t);
        }
        return r;
    });
}

Result<EmptyResult> ReadEmptyResult(const json& data)
{
    // The content is ignored, yet Read still insists on an object, so null or an array as data is
    // an error.
    return Read<EmptyResult>(data, "EmptyResult", [](const json&) { return EmptyResult{}; });
}

Result<UpdateUserTitleDisplayNameResult> ReadUpdateUserTitleDisplayNameResult(const json& data)
{
    return Read<UpdateUserTitleDisplayNameResult>(data, "UpdateUserTitleDisplayNameResult", [](const json& d) {
        return UpdateUserTitleDisplayNameResult{OptionalString(d, wire::field::DisplayName).value_or("")};
    });
}

Result<GetUserDataResult> ReadGetUserDataResult(const json& data)
{
    return Read<GetUserDataResult>(data, "GetUserDataResult", [](const json& d) {
        GetUserDataResult r;
        // The false marks the version as optional; it reads as 0 when absent.
        r.DataVersion = UInt32(d, wire::field::DataVersion, false);
        if (const json* map = Member(d, wire::field::Data)) {
            if (!map->is_object())
                throw BadMember{"Data: expected an object"};
            // The member names here are the player's own data keys, so they are taken as they
            // come. Each record must be an object; one that is not fails the whole read.
            for (const auto& [key, record] : map->items()) {
                UserDataRecord rec;
                rec.Value = OptionalString(record, wire::field::Value).value_or("");
                rec.LastUpdated = OptionalString(record, wire::field::LastUpdated).value_or("");
                // Anything but an exact match with the Public name, including an absent or unknown
                // value, ends as Private, so a record is never shown as more open than stated.
                const std::string permission = OptionalString(record, wire::field::Permission).value_or("Private");
                rec.Permission = permission == wire::PermissionPublic ? UserDataPermission::Public : UserDataPermission::Private;
                r.Data.emplace(key, std::move(rec));
            }
        }
        return r;
    });
}

Result<UpdateUserDataResult> ReadUpdateUserDataResult(const json& data)
{
    return Read<UpdateUserDataResult>(data, "UpdateUserDataResult", [](const json& d) {
        return UpdateUserDataResult{UInt32(d, wire::field::DataVersion, false)};
    });
}

Result<GetPlayerStatisticsResult> ReadGetPlayerStatisticsResult(const json& data)
{
    return Read<GetPlayerStatisticsResult>(data, "GetPlayerStatisticsResult", [](const json& d) {
        GetPlayerStatisticsResult r;
        // Name and value are required in each entry, but Version may be absent and then reads as
        // 0.
        if (const json* list = Array(d, wire::field::Statistics))
            for (const json& s : *list)
                r.Statistics.push_back({RequiredString(s, wire::field::StatisticName), Int32(s, wire::field::Value),
                                        UInt32(s, wire::field::Version, false)});
        return r;
    });
}

Result<GetLeaderboardResult> ReadGetLeaderboardResult(const json& data)
{
    return Read<GetLeaderboardResult>(data, "GetLeaderboardResult", [](const json& d) {
        GetLeaderboardResult r;
        r.Version = Int32(d, wire::field::Version, false);
        if (const json* list = Array(d, wire::field::Leaderboard))
            for (const json& e : *list) {
                PlayerLeaderboardEntry entry;
                entry.PlayFabId = RequiredString(e, wire::field::PlayFabId);
                entry.DisplayName = OptionalString(e, wire::field::DisplayName);
                // Score and position are required because a default of 0 could not be told from a
                // real 0.
                entry.StatValue = Int32(e, wire::field::StatValue);
                entry.Position = Int32(e, wire::field::Position);
                entry.Profile = Profile(e);
                r.Leaderboard.push_back(std::move(entry));
            }
        return r;
    });
}

Result<GetFriendsListResult> ReadGetFriendsListResult(const json& data)
{
    return Read<GetFriendsListResult>(data, "GetFriendsListResult", [](const json& d) {
        GetFriendsListResult r;
        if (const json* list = Array(d, wire::field::Friends))
            for (const json& f : *list) {
                FriendInfo info;
                // The id is the only required member; a friend without names or profile is still
                // listed.
                info.FriendPlayFabId = RequiredString(f, wire::field::FriendPlayFabId);
                info.TitleDisplayName = OptionalString(f, wire::field::TitleDisplayName);
                info.Username = OptionalString(f, "Username");
                info.Profile = Profile(f);
                r.Friends.push_back(std::move(info));
            }
        return r;
    });
}

// An absent Created flag reads as false, which is still a successful result.
Result<AddFriendResult> ReadAddFriendResult(const json& data)
{
    return Read<AddFriendResult>(data, "AddFriendResult",
                                 [](const json& d) { return AddFriendResult{Bool(d, wire::field::Created)}; });
}

Result<GetContentDownloadUrlResult> ReadGetContentDownloadUrlResult(const json& data)
{
    return Read<GetContentDownloadUrlResult>(data, "GetContentDownloadUrlResult", [](const json& d) {
        // Requires the member to be a string but does not check its form, so an empty address
        // would pass.
        return GetContentDownloadUrlResult{RequiredString(d, wire::field::URL)};
    });
}

}  // namespace PlayFab::Json
