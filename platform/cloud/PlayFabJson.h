// JSON bodies of the backend calls: requests written with the service's member names (unset
// optional members left out), results read strictly (a member of the wrong type is an error).
#pragma once
#include "platform/cloud/PlayFabModels.h"
#include "platform/core/Result.h"

#include <nlohmann/json.hpp>

namespace PlayFab::Json {
// Converts between the records of PlayFabModels.h and JSON, one Write overload per request and one
// reader per result. The argument type picks the overload, so a new request needs its own. A body
// always comes out as an object, even with nothing set. The readers do not throw on bad members
// but return an Error naming the result and the member, so callers must test the Result before
// using its value.
nlohmann::json Write(const LoginWithAndroidDeviceIDRequest& r);
nlohmann::json Write(const LoginWithGoogleAccountRequest& r);
nlohmann::json Write(const LoginWithOpenIdConnectRequest& r);
nlohmann::json Write(const LinkOpenIdConnectRequest& r);
nlohmann::json Write(const UnlinkAndroidDeviceIDRequest& r);
nlohmann::json Write(const UpdateUserTitleDisplayNameRequest& r);
nlohmann::json Write(const GetUserDataRequest& r);
// Sends Data even when it is empty; KeysToRemove only when it has entries.
nlohmann::json Write(const UpdateUserDataRequest& r);
nlohmann::json Write(const UpdatePlayerStatisticsRequest& r);
nlohmann::json Write(const GetPlayerStatisticsRequest& r);
nlohmann::json Write(const GetLeaderboardRequest& r);
nlohmann::json Write(const GetFriendLeaderboardRequest& r);
nlohmann::json Write(const GetFriendsListRequest& r);
nlohmann::json Write(const AddFriendRequest& r);
nlohmann::json Write(const RemoveFriendRequest& r);
nlohmann::json Write(const GetContentDownloadUrlRequest& r);
nlohmann::json Write(const AndroidDevicePushNotificationRegistrationRequest& r);

// Each reads the envelope's "data" object.
Result<LoginResult> ReadLoginResult(const nlohmann::json& data);
// Checks only that data is an object and ignores its members.
Result<EmptyResult> ReadEmptyResult(const nlohmann::json& data);
Result<UpdateUserTitleDisplayNameResult> ReadUpdateUserTitleDisplayNameResult(const nlohmann::json& data);
// Succeeds with an empty map when the answer holds no Data.
Result<GetUserDataResult> ReadGetUserDataResult(const nlohmann::json& data);
Result<UpdateUserDataResult> ReadUpdateUserDataResult(const nlohmann::json& data);
Result<GetPlayerStatisticsResult> ReadGetPlayerStatisticsResult(const nlohmann::json& data);
// One malformed entry fails the whole list; no partial result is returned.
Result<GetLeaderboardResult> ReadGetLeaderboardResult(const nlohmann::json& data);
Result<GetFriendsListResult> ReadGetFriendsListResult(const nlohmann::json& data);
Result<AddFriendResult> ReadAddFriendResult(const nlohmann::json& data);
Result<GetContentDownloadUrlResult> ReadGetContentDownloadUrlResult(const nlohmann::json& data);
}  // namespace PlayFab::Json
