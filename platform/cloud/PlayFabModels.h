// The request and result records of the backend calls the game makes, with the service's own
// PascalCase member names. Unset optional members are left out of the request body.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PlayFab {

// ---- Login and account ----
struct EntityKey {
    // Required whenever the service sends an entity, while Type may arrive empty.
    std::string Id;
    std::string Type;
};

// An absent token or expiration is read as an empty string, so an empty EntityToken means none was
// given.
struct EntityTokenResponse {
    std::string EntityToken;
    std::string TokenExpiration;
    std::optional<EntityKey> Entity;
};

struct LoginResult {
    std::string PlayFabId;
    // Never missing after a successful read; this is the ticket that later calls send as
    // X-Authorization.
    std::string SessionTicket;
    bool NewlyCreated = false;
    // Kept as the service's text, not parsed; empty when the answer has none.
    std::string LastLoginTime;
    // Unset when the answer carries no entity token, which does not make the login fail.
    std::optional<EntityTokenResponse> EntityToken;
};

struct LoginWithAndroidDeviceIDRequest {
    std::string TitleId;  // the configured title when empty
    std::string AndroidDeviceId;
    std::optional<std::string> AndroidDevice;
    std::optional<std::string> OS;
    // Always sent, so the default explicitly asks for no new account.
    bool CreateAccount = false;
};

struct LoginWithGoogleAccountRequest {
    std::string TitleId;
    std::string ServerAuthCode;
    bool CreateAccount = false;
};

struct LoginWithOpenIdConnectRequest {
    std::string TitleId;
    std::string ConnectionId;
    std::string IdToken;
    bool CreateAccount = false;
};

struct LinkOpenIdConnectRequest {
    std::string ConnectionId;
    std::string IdToken;
    // Sent as false unless the caller sets it.
    bool ForceLink = false;
};

struct UnlinkAndroidDeviceIDRequest {
    // When unset the body is an empty object, leaving the service to decide which device is meant.
    std::optional<std::string> AndroidDeviceId;
};

struct UpdateUserTitleDisplayNameRequest {
    std::string DisplayName;
};

struct UpdateUserTitleDisplayNameResult {
    std::string DisplayName;
};

// For calls whose answer has no members the game reads; success itself is the information.
struct EmptyResult {};

// ---- Player data ----
enum class UserDataPermission { Private, Public };

struct UserDataRecord {
    std::string Value;
    // The service's text, unparsed; empty when absent.
    std::string LastUpdated;
    // Private is also what the reader falls back to for a missing or unknown permission.
    UserDataPermission Permission = UserDataPermission::Private;
};

struct GetUserDataRequest {
    std::optional<std::vector<std::string>> Keys;  // all keys when unset
    std::optional<std::string> PlayFabId;          // another player (only their Public keys)
};

struct GetUserDataResult {
    std::map<std::string, UserDataRecord> Data;
    // 0 also stands for an answer without a version.
    uint32_t DataVersion = 0;
};

struct UpdateUserDataRequest {
    std::map<std::string, std::string> Data;
    // Left out of the body when empty, unlike Data, which is always sent.
    std::vector<std::string> KeysToRemove;
    // One permission for the whole request, not one per key; unset sends none.
    std::optional<UserDataPermission> Permission;
};

struct UpdateUserDataResult {
    uint32_t DataVersion = 0;
};

// ---- Statistics and leaderboards ----
struct StatisticUpdate {
    std::string StatisticName;
    // Signed 32-bit, matching the range the result readers accept; larger scores must be scaled
    // before they get here.
    int32_t Value = 0;
    // Unset sends no version; a set 0 is sent as 0.
    std::optional<uint32_t> Version;
};

struct UpdatePlayerStatisticsRequest {
    std::vector<StatisticUpdate> Statistics;
};

struct StatisticValue {
    std::string StatisticName;
    int32_t Value = 0;
    // 0 when the service gives no version.
    uint32_t Version = 0;
};

struct GetPlayerStatisticsRequest {
    std::optional<std::vector<std::string>> StatisticNames;  // all when unset
};

struct GetPlayerStatisticsResult {
    std::vector<StatisticValue> Statistics;
};

// Both flags are sent once the constraints are set, so a default-constructed object asks for
// neither member.
struct PlayerProfileViewConstraints {
    bool ShowDisplayName = false;
    bool ShowAvatarUrl = false;
};

struct PlayerProfileModel {
    std::string PlayerId;
    std::optional<std::string> DisplayName;
    std::optional<std::string> AvatarUrl;
};

struct PlayerLeaderboardEntry {
    std::string PlayFabId;
    // Separate from Profile's DisplayName; the reader fills each from its own member and copies
    // neither to the other.
    std::optional<std::string> DisplayName;
    int32_t StatValue = 0;
    int32_t Position = 0;
    // Unset when the entry has no profile, so test it before use.
    std::optional<PlayerProfileModel> Profile;
};

struct GetLeaderboardRequest {
    std::string StatisticName;
    int32_t StartPosition = 0;
    // Unset leaves the page size to the service.
    std::optional<int32_t> MaxResultsCount;
    std::optional<PlayerProfileViewConstraints> ProfileConstraints;
};

struct GetFriendLeaderboardRequest {
    std::string StatisticName;
    int32_t StartPosition = 0;
    std::optional<int32_t> MaxResultsCount;
    std::optional<PlayerProfileViewConstraints> ProfileConstraints;
    std::optional<bool> IncludeSteamFriends;
};

struct GetLeaderboardResult {
    std::vector<PlayerLeaderboardEntry> Leaderboard;
    // Signed here, although the statistic versions above are unsigned; a version beyond 2147483647
    // is read as an error.
    int32_t Version = 0;
};

// ---- Friends ----
struct FriendInfo {
    std::string FriendPlayFabId;
    std::optional<std::string> TitleDisplayName;
    std::optional<std::string> Username;
    // Holds its own optional display name, read independently of TitleDisplayName.
    std::optional<PlayerProfileModel> Profile;
};

struct GetFriendsListRequest {
    std::optional<PlayerProfileViewConstraints> ProfileConstraints;
    std::optional<bool> IncludeSteamFriends;
};

struct GetFriendsListResult {
    std::vector<FriendInfo> Friends;
};

// Four ways to name the friend; each one that is set is sent.
struct AddFriendRequest {
    std::optional<std::string> FriendPlayFabId;
    std::optional<std::string> FriendUsername;
    std::optional<std::string> FriendEmail;
    std::optional<std::string> FriendTitleDisplayName;
};

struct AddFriendResult {
    // False also when the answer leaves the flag out.
    bool Created = false;
};

struct RemoveFriendRequest {
    std::string FriendPlayFabId;
};

// ---- Content and push ----
struct GetContentDownloadUrlRequest {
    std::string Key;
    std::optional<std::string> HttpMethod;
    // Three states: unset is not sent, while true and false both are.
    std::optional<bool> ThruCDN;
};

struct GetContentDownloadUrlResult {
    std::string URL;
};

struct AndroidDevicePushNotificationRegistrationRequest {
    std::string DeviceToken;
    std::optional<bool> SendPushNotificationConfirmation;
    std::optional<std::string> ConfirmationMessage;
};

}  // namespace PlayFab
