// The backend's client calls the game makes. Each call takes its request, a success and an error
// callback; exactly one of them runs, always later on the main thread (never inside the call),
// and within the configured time-out even when the service never answers. A call that cannot
// reach the service fails with ServiceUnavailable (1123). Logins keep the session ticket that
// every other call sends as X-Authorization; a call refused for an unknown or expired session
// (1074, 1100) drops that ticket, so IsClientLoggedIn() answers false until the next login.
#pragma once
#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/PlayFabError.h"
#include "platform/cloud/PlayFabModels.h"

#include <functional>

namespace PlayFab {

template <typename T>
using ResultCallback = std::function<void(const T&)>;
using ErrorCallback = std::function<void(const PlayFabError&)>;

namespace PlayFabSettings {
// The settings calls use (title id, address, time-out); a new value applies to calls made after.
CloudSettings& Current();
void Use(const CloudSettings& settings);
}  // namespace PlayFabSettings

namespace PlayFabClientAPI {
bool IsClientLoggedIn();
// Drops the session (ticket and entity); calls in flight still end with their callbacks.
void ForgetAllCredentials();
// The entity of the last login, empty without a session.
const EntityKey& LoggedInEntity();
// Calls sent and not yet answered.
int PendingCalls();
// Forgets the session and every pending call without running their callbacks (tests).
void Reset();

void LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request, ResultCallback<LoginResult> success,
                              ErrorCallback error);
void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request, ResultCallback<LoginResult> success,
                            ErrorCallback error);
void LoginWithOpenIdConnect(const LoginWithOpenIdConnectRequest& request, ResultCallback<LoginResult> success,
                            ErrorCallback error);
void LinkOpenIdConnect(const LinkOpenIdConnectRequest& request, ResultCallback<EmptyResult> success, ErrorCallback error);
void UnlinkAndroidDeviceID(const UnlinkAndroidDeviceIDRequest& request, ResultCallback<EmptyResult> success, ErrorCallback error);
void UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                ResultCallback<UpdateUserTitleDisplayNameResult> success, ErrorCallback error);
void GetUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> success, ErrorCallback error);
void UpdateUserData(const UpdateUserDataRequest& request, ResultCallback<UpdateUserDataResult> success, ErrorCallback error);
void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request, ResultCallback<EmptyResult> success,
                            ErrorCallback error);
void GetPlayerStatistics(const GetPlayerStatisticsRequest& request, ResultCallback<GetPlayerStatisticsResult> success,
                         ErrorCallback error);
void GetLeaderboard(const GetLeaderboardRequest& request, ResultCallback<GetLeaderboardResult> success, ErrorCallback error);
void GetFriendLeaderboard(const GetFriendLeaderboardRequest& request, ResultCallback<GetLeaderboardResult> success,
                          ErrorCallback error);
void GetFriendsList(const GetFriendsListRequest& request, ResultCallback<GetFriendsListResult> success, ErrorCallback error);
void AddFriend(const AddFriendRequest& request, ResultCallback<AddFriendResult> success, ErrorCallback error);
void RemoveFriend(const RemoveFriendRequest& request, ResultCallback<EmptyResult> success, ErrorCallback error);
void GetContentDownloadUrl(const GetContentDownloadUrlRequest& request, ResultCallback<GetContentDownloadUrlResult> success,
                           ErrorCallback error);
void AndroidDevicePushNotificationRegistration(const AndroidDevicePushNotificationRegistrationRequest& request,
                                               ResultCallback<EmptyResult> success, ErrorCallback error);
}  // namespace PlayFabClientAPI

}  // namespace PlayFab
