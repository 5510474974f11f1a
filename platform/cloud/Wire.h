// The cloud backend's wire vocabulary shared by the game's client and our own server:
// endpoint paths, error codes with their numeric values and names, and the JSON field names both
// sides read and write. Header-only so either side can include it without linking anything.
#pragma once
#include <string_view>

namespace wire {

// Every call is POST {base}/Client/{Operation}; the title id travels in the host name (real
// service) or only in the login bodies (our loopback server).
inline constexpr std::string_view ClientPathPrefix = "/Client/";
// A complete path without a trailing slash, unlike the two prefixes, which end in one so that a
// name can be appended directly.
inline constexpr std::string_view HealthPath = "/health";
// Shares no prefix with the operations: a path such as "/Content/x" does not begin with
// "/Client/", so it has to be matched separately.
inline constexpr std::string_view ContentPathPrefix = "/Content/";

namespace op {
// An operation's name is also the last segment of its path: "/Client/" followed by this text gives
// "/Client/LoginWithAndroidDeviceID". Changing the text, not just the constant's name, changes the
// endpoint for both sides at once, and a client or server built with the older text no longer
// matches.
inline constexpr std::string_view LoginWithAndroidDeviceID = "LoginWithAndroidDeviceID";
inline constexpr std::string_view LoginWithGoogleAccount = "LoginWithGoogleAccount";
inline constexpr std::string_view LoginWithOpenIdConnect = "LoginWithOpenIdConnect";
inline constexpr std::string_view LinkOpenIdConnect = "LinkOpenIdConnect";
inline constexpr std::string_view UnlinkAndroidDeviceID = "UnlinkAndroidDeviceID";
inline constexpr std::string_view UpdateUserTitleDisplayName = "UpdateUserTitleDisplayName";
// The same text exists as field::GetUserData, where it is a request flag instead of an endpoint.
// The separate namespaces keep the two apart, so qualify the name with op or field.
inline constexpr std::string_view GetUserData = "GetUserData";
inline constexpr std::string_view UpdateUserData = "UpdateUserData";
inline constexpr std::string_view UpdatePlayerStatistics = "UpdatePlayerStatistics";
inline constexpr std::string_view GetPlayerStatistics = "GetPlayerStatistics";
inline constexpr std::string_view GetLeaderboard = "GetLeaderboard";
inline constexpr std::string_view GetFriendLeaderboard = "GetFriendLeaderboard";
inline constexpr std::string_view GetFriendsList = "GetFriendsList";
inline constexpr std::string_view AddFriend = "AddFriend";
inline constexpr std::string_view RemoveFriend = "RemoveFriend";
inline constexpr std::string_view GetContentDownloadUrl = "GetContentDownloadUrl";
inline constexpr std::string_view AndroidDevicePushNotificationRegistration = "AndroidDevicePushNotificationRegistration";
}  // namespace op

namespace header {
// HTTP header names are case-insensitive, unlike the JSON member names below. Code that stores
// received headers under lower-cased names has to lower-case these constants too before looking
// them up.
inline constexpr std::string_view Authorization = "X-Authorization";
inline constexpr std::string_view ReportErrorAsSuccess = "X-ReportErrorAsSuccess";
inline constexpr std::string_view RequestId = "X-RequestId";
// The standard HTTP header, whose value may be a number of seconds or a date. The envelope has its
// own member for the delay, RetryAfterSeconds, so the two are looked up in different places.
inline constexpr std::string_view RetryAfter = "Retry-After";
}  // namespace header

// Envelope members (lower camel case, unlike the PascalCase request and result fields).
namespace envelope {
// Not to be confused with ErrorCode below: "code" and "errorCode" are separate members of the same
// envelope.
inline constexpr std::string_view Code = "code";
inline constexpr std::string_view Status = "status";
// Differs from field::Data only in its first letter. JSON member names are case-sensitive, so
// looking up one in place of the other finds nothing, without a compile error to show the mistake.
inline constexpr std::string_view Data = "data";
inline constexpr std::string_view Error = "error";
// This is the member's name; the values it is compared with are those of the enum wire::ErrorCode.
// Inside namespace envelope the unqualified name means this string, so the enum has to be written
// wire::ErrorCode there.
inline constexpr std::string_view ErrorCode = "errorCode";
inline constexpr std::string_view ErrorMessage = "errorMessage";
inline constexpr std::string_view ErrorDetails = "errorDetails";
inline constexpr std::string_view RetryAfterSeconds = "retryAfterSeconds";
}  // namespace envelope

// Request and result members used by the game's calls.
namespace field {
// These names are matched letter for letter in JSON, so the capitals belong to the protocol.
// Keeping each one in a single constant turns a misspelt name into a compile error, where a
// misspelt literal would simply be an absent member.
inline constexpr std::string_view TitleId = "TitleId";
inline constexpr std::string_view CreateAccount = "CreateAccount";
// Ends in "Id", while the operations op::LoginWithAndroidDeviceID and op::UnlinkAndroidDeviceID
// end in "ID". The two spellings are not interchangeable.
inline constexpr std::string_view AndroidDeviceId = "AndroidDeviceId";
inline constexpr std::string_view ServerAuthCode = "ServerAuthCode";
inline constexpr std::string_view ConnectionId = "ConnectionId";
inline constexpr std::string_view IdToken = "IdToken";
inline constexpr std::string_view ForceLink = "ForceLink";
inline constexpr std::string_view InfoRequestParameters = "InfoRequestParameters";
inline constexpr std::string_view PlayFabId = "PlayFabId";
inline constexpr std::string_view SessionTicket = "SessionTicket";
inline constexpr std::string_view NewlyCreated = "NewlyCreated";
inline constexpr std::string_view LastLoginTime = "LastLoginTime";
inline constexpr std::string_view SettingsForUser = "SettingsForUser";
inline constexpr std::string_view EntityToken = "EntityToken";
inline constexpr std::string_view TokenExpiration = "TokenExpiration";
inline constexpr std::string_view Entity = "Entity";
inline constexpr std::string_view Id = "Id";
inline constexpr std::string_view Type = "Type";
inline constexpr std::string_view TypeString = "TypeString";
inline constexpr std::string_view InfoResultPayload = "InfoResultPayload";
// One of three similar names: DisplayName, TitleDisplayName and FriendTitleDisplayName are
// distinct members, and a value written under one is not found under another.
inline constexpr std::string_view DisplayName = "DisplayName";
// The plural; the singular Key further down is a different member, as is UserDataKeys among the
// login flags.
inline constexpr std::string_view Keys = "Keys";
inline constexpr std::string_view IfChangedFromDataVersion = "IfChangedFromDataVersion";
// The PascalCase member inside a request or result, as opposed to the envelope's lower-case "data"
// that surrounds a result. When both occur, the outer one has to be opened first.
inline constexpr std::string_view Data = "Data";
inline constexpr std::string_view DataVersion = "DataVersion";
inline constexpr std::string_view KeysToRemove = "KeysToRemove";
inline constexpr std::string_view Permission = "Permission";
inline constexpr std::string_view Value = "Value";
inline constexpr std::string_view LastUpdated = "LastUpdated";
inline constexpr std::string_view Statistics = "Statistics";
// Close to StatisticNames and StatisticNameVersions below. The singular and the plural differ by
// one letter, and the compiler accepts either, since all these constants have the same type.
inline constexpr std::string_view StatisticName = "StatisticName";
inline constexpr std::string_view StatisticNames = "StatisticNames";
inline constexpr std::string_view StatisticNameVersions = "StatisticNameVersions";
inline constexpr std::string_view Version = "Version";
inline constexpr std::string_view StartPosition = "StartPosition";
inline constexpr std::string_view MaxResultsCount = "MaxResultsCount";
inline constexpr std::string_view ProfileConstraints = "ProfileConstraints";
inline constexpr std::string_view ShowDisplayName = "ShowDisplayName";
inline constexpr std::string_view ShowAvatarUrl = "ShowAvatarUrl";
inline constexpr std::string_view Leaderboard = "Leaderboard";
inline constexpr std::string_view StatValue = "StatValue";
inline constexpr std::string_view Position = "Position";
inline constexpr std::string_view Profile = "Profile";
inline constexpr std::string_view PlayerId = "PlayerId";
inline constexpr std::string_view AvatarUrl = "AvatarUrl";
inline constexpr std::string_view Friends = "Friends";
inline constexpr std::string_view FriendPlayFabId = "FriendPlayFabId";
inline constexpr std::string_view FriendTitleDisplayName = "FriendTitleDisplayName";
inline constexpr std::string_view FriendUsername = "FriendUsername";
inline constexpr std::string_view FriendEmail = "FriendEmail";
inline constexpr std::string_view TitleDisplayName = "TitleDisplayName";
inline constexpr std::string_view Created = "Created";
inline constexpr std::string_view Key = "Key";
inline constexpr std::string_view HttpMethod = "HttpMethod";
// Written in capitals, unlike the "Url" ending of AvatarUrl and ShowAvatarUrl; the difference is
// part of the wire text.
inline constexpr std::string_view URL = "URL";
inline constexpr std::string_view DeviceToken = "DeviceToken";
// Members the server reads or answers that the game's own calls leave to their defaults (the
// account-info flags of a login, its result payload, push and content options). The
// InfoRequestParameters flags share their spelling with operations; TitlePlayerAccount here is
// the member name, wire::TitlePlayerAccount its entity type value.
inline constexpr std::string_view AccountInfo = "AccountInfo";
inline constexpr std::string_view PlayerProfile = "PlayerProfile";
inline constexpr std::string_view PlayerStatistics = "PlayerStatistics";
inline constexpr std::string_view UserData = "UserData";
// Separate from DataVersion above: this name and UserReadOnlyDataVersion carry the "UserData" and
// "UserReadOnlyData" prefixes so that both versions can stand side by side in one object.
inline constexpr std::string_view UserDataVersion = "UserDataVersion";
inline constexpr std::string_view UserReadOnlyDataVersion = "UserReadOnlyDataVersion";
inline constexpr std::string_view TitleInfo = "TitleInfo";
inline constexpr std::string_view TitlePlayerAccount = "TitlePlayerAccount";
inline constexpr std::string_view GetUserAccountInfo = "GetUserAccountInfo";
inline constexpr std::string_view GetPlayerProfile = "GetPlayerProfile";
// Inside namespace field this name hides nothing of op, but a file with using-directives for both
// namespaces makes the plain name GetUserData ambiguous; the same holds for GetPlayerStatistics.
inline constexpr std::string_view GetUserData = "GetUserData";
inline constexpr std::string_view GetPlayerStatistics = "GetPlayerStatistics";
inline constexpr std::string_view UserDataKeys = "UserDataKeys";
inline constexpr std::string_view NeedsAttribution = "NeedsAttribution";
inline constexpr std::string_view GatherDeviceInfo = "GatherDeviceInfo";
inline constexpr std::string_view GatherFocusInfo = "GatherFocusInfo";
inline constexpr std::string_view ConfirmationMessage = "ConfirmationMessage";
inline constexpr std::string_view SendPushNotificationConfirmation = "SendPushNotificationConfirmation";
inline constexpr std::string_view ThruCDN = "ThruCDN";
inline constexpr std::string_view UseSpecificVersion = "UseSpecificVersion";
}  // namespace field

// A value, not a member name, which is why it stands outside namespace field. It is compared
// exactly, capital letter included.
inline constexpr std::string_view PermissionPrivate = "Private";
inline constexpr std::string_view PermissionPublic = "Public";
// Lower case with underscores, unlike field::TitlePlayerAccount with its text
// "TitlePlayerAccount". Choosing the wrong namespace compiles and sends the wrong text.
inline constexpr std::string_view TitlePlayerAccount = "title_player_account";

// The service's error codes used by the game's calls (the values are the service's own).
enum class ErrorCode : int {
    // Zero, so a value-initialised ErrorCode{} means success. Code that builds an error must
    // therefore set the code explicitly.
    Success = 0,
    InvalidParams = 1000,
    AccountNotFound = 1001,
    InvalidTitleId = 1004,
    AccountAlreadyLinked = 1011,
    AccountNotLinked = 1014,
    InvalidGoogleToken = 1026,
    NameNotAvailable = 1058,
    BodyTooLarge = 1068,
    InvalidRequest = 1071,
    NotAuthenticated = 1074,
    APINotEnabledForGameClientAccess = 1082,
    NotAuthorized = 1089,
    InvalidSessionTicket = 1100,
    InternalServerError = 1110,
    DeviceNotLinked = 1120,
    ServiceUnavailable = 1123,
    InvalidAPIEndpoint = 1131,
    InvalidContentType = 1144,
    KeyLengthExceeded = 1145,
    DataLengthExceeded = 1146,
    TooManyKeys = 1147,
    UsersAlreadyFriends = 1183,
    // Stands ahead of 1184 in the list; the order has no effect, as each value is explicit.
    TotalDataSizeExceeded = 1186,
    LinkedIdentifierAlreadyClaimed = 1184,
    StatisticNotFound = 1195,
    StatisticVersionInvalid = 1198,
    APIClientRequestRateLimitExceeded = 1199,
    InvalidJSONContent = 1200,
    StatisticCountLimitExceeded = 1203,
    OverLimit = 1214,
    DuplicateStatisticName = 1253,
    InvalidIdentityProviderId = 1263,
    GoogleOAuthNotConfiguredForTitle = 1270,
    GoogleOAuthError = 1271,
    UserNotFriend = 1272,
    LeaderboardVersionNotAvailable = 1277,
    ContentS3OriginBucketNotConfigured = 1299,
    RequestViewConstraintParamsNotAllowed = 1303,
    StatisticValueAggregationOverflow = 1308,
    EntityTokenMissing = 1334,  // client side: a login answer without the entity token
};

// Turns a code into its wire name. The returned views point to string literals, which live as long
// as the program, so callers may keep them. For example ErrorCode(1001) gives "AccountNotFound",
// while ErrorCode(1002), which has no enumerator, gives "UnknownError".
inline std::string_view ErrorName(ErrorCode code)
{
    // There is no default label on purpose of the check it allows: compilers can warn about an
    // enumerator without a case. A new code needs a line here as well as in the enum, otherwise it
    // is reported as "UnknownError".
    switch (code) {
    case ErrorCode::Success: return "Success";
    case ErrorCode::InvalidParams: return "InvalidParams";
    case ErrorCode::AccountNotFound: return "AccountNotFound";
    case ErrorCode::InvalidTitleId: return "InvalidTitleId";
    case ErrorCode::AccountAlreadyLinked: return "AccountAlreadyLinked";
    case ErrorCode::AccountNotLinked: return "AccountNotLinked";
    case ErrorCode::InvalidGoogleToken: return "InvalidGoogleToken";
    case ErrorCode::NameNotAvailable: return "NameNotAvailable";
    case ErrorCode::BodyTooLarge: return "BodyTooLarge";
    case ErrorCode::InvalidRequest: return "InvalidRequest";
    case ErrorCode::NotAuthenticated: return "NotAuthenticated";
    case ErrorCode::APINotEnabledForGameClientAccess: return "APINotEnabledForGameClientAccess";
    case ErrorCode::NotAuthorized: return "NotAuthorized";
    case ErrorCode::InvalidSessionTicket: return "InvalidSessionTicket";
    case ErrorCode::InternalServerError: return "InternalServerError";
    case ErrorCode::DeviceNotLinked: return "DeviceNotLinked";
    case ErrorCode::ServiceUnavailable: return "ServiceUnavailable";
    case ErrorCode::InvalidAPIEndpoint: return "InvalidAPIEndpoint";
    case ErrorCode::InvalidContentType: return "InvalidContentType";
    case ErrorCode::KeyLengthExceeded: return "KeyLengthExceeded";
    case ErrorCode::DataLengthExceeded: return "DataLengthExceeded";
    case ErrorCode::TooManyKeys: return "TooManyKeys";
    case ErrorCode::UsersAlreadyFriends: return "UsersAlreadyFriends";
    case ErrorCode::LinkedIdentifierAlreadyClaimed: return "LinkedIdentifierAlreadyClaimed";
    case ErrorCode::StatisticNotFound: return "StatisticNotFound";
    case ErrorCode::StatisticVersionInvalid: return "StatisticVersionInvalid";
    case ErrorCode::APIClientRequestRateLimitExceeded: return "APIClientRequestRateLimitExceeded";
    case ErrorCode::InvalidJSONContent: return "InvalidJSONContent";
    case ErrorCode::StatisticCountLimitExceeded: return "StatisticCountLimitExceeded";
    case ErrorCode::OverLimit: return "OverLimit";
    case ErrorCode::TotalDataSizeExceeded: return "TotalDataSizeExceeded";
    case ErrorCode::DuplicateStatisticName: return "DuplicateStatisticName";
    case ErrorCode::InvalidIdentityProviderId: return "InvalidIdentityProviderId";
    case ErrorCode::GoogleOAuthNotConfiguredForTitle: return "GoogleOAuthNotConfiguredForTitle";
    case ErrorCode::GoogleOAuthError: return "GoogleOAuthError";
    case ErrorCode::UserNotFriend: return "UserNotFriend";
    case ErrorCode::LeaderboardVersionNotAvailable: return "LeaderboardVersionNotAvailable";
    case ErrorCode::ContentS3OriginBucketNotConfigured: return "ContentS3OriginBucketNotConfigured";
    case ErrorCode::RequestViewConstraintParamsNotAllowed: return "RequestViewConstraintParamsNotAllowed";
    case ErrorCode::StatisticValueAggregationOverflow: return "StatisticValueAggregationOverflow";
    case ErrorCode::EntityTokenMissing: return "EntityTokenMissing";
    }
    // Reached for numbers without an enumerator, which a cast from a received integer can produce.
    // Leaving the function without a return would be undefined behaviour.
    return "UnknownError";
}

// The service's published per-call limits, enforced by our server and respected by the client.
inline constexpr int MaxKeysPerDataUpdate = 10;
// Counted per value and in bytes, so text outside ASCII reaches it with fewer characters in UTF-8.
// Together with the key limit, one update can carry up to 10 * 300000 = 3000000 bytes of values,
// before keys and JSON escaping are added.
inline constexpr int MaxDataValueBytes = 300000;
inline constexpr int MaxLeaderboardResults = 100;
// Has to stay within MaxLeaderboardResults, so that a request relying on the default is not itself
// over the limit: 10 against 100.
inline constexpr int DefaultLeaderboardResults = 10;
// With MaxDisplayNameLength this gives the range 3 to 25. An empty name is below the minimum, so
// it cannot serve as a way to clear the name.
inline constexpr int MinDisplayNameLength = 3;
inline constexpr int MaxDisplayNameLength = 25;
inline constexpr int MaxConnectionIdLength = 100;
// An int like the other limits, whereas std::string::size() is unsigned. The constants are
// positive, so comparing them directly with a size keeps their value.
inline constexpr int MaxStatisticNameLength = 128;

}  // namespace wire
