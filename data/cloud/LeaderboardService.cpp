// Best entries per level; see LeaderboardService.h.
#include "data/cloud/LeaderboardService.h"

#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/core/Log.h"

using namespace PlayFab;

namespace {
// Looks up the top entry of a level's leaderboard, once among all players and once among friends.
// Both calls ask for a single row and hand the result to Answer, which passes on the first entry
// or drops an empty result, so whatever the caller showed before stays. Errors do not reach the
// callback either.
void Answer(LeaderboardService::Callback success, const GetLeaderboardResult& result)
{
    if (!result.Leaderboard.empty() && success)
        success(result.Leaderboard.front());
}
}  // namespace

void LeaderboardService::GetBestResultAtLevel(int levelId, Callback success)
{
    if (!PlayFabClientAPI::IsClientLoggedIn()) {
        // Runs inside the call itself, so a caller needs its own state ready before asking.
        if (success)
            success(std::nullopt);
        return;
    }
    GetLeaderboardRequest request;
    // Level 12 is looked up as the statistic "12".
    request.StatisticName = std::to_string(levelId);
    request.MaxResultsCount = 1;
    request.ProfileConstraints = PlayerProfileViewConstraints{true, true};
    PlayFabClientAPI::GetLeaderboard(
        request, [success](const GetLeaderboardResult& result) { Answer(success, result); },
        [](const PlayFabError& error) { Log::Warning(error.errorMessage); });
}

void LeaderboardService::GetBestResultAtLevelFriend(int levelId, Callback success)
{
    if (!PlayFabClientAPI::IsClientLoggedIn()) {
        if (success)
            success(std::nullopt);
        return;
    }
    GetFriendLeaderboardRequest request;
    request.StatisticName = std::to_string(levelId);
    request.MaxResultsCount = 1;
    request.ProfileConstraints = PlayerProfileViewConstraints{true, true};
    PlayFabClientAPI::GetFriendLeaderboard(
        request, [success](const GetLeaderboardResult& result) { Answer(success, result); },
        [](const PlayFabError& error) { Log::Warning(error.errorMessage); });
}
