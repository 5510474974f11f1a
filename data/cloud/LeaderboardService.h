// The two best entries a level panel shows: the best player overall and the best among the
// player and their friends, each the first entry of the level's leaderboard (statistic = level
// id, larger is better), with display name and picture address.
#pragma once
#include "platform/cloud/PlayFabModels.h"

#include <functional>
#include <optional>

class LeaderboardService {
public:
    using Callback = std::function<void(const std::optional<PlayFab::PlayerLeaderboardEntry>& entry)>;
    // Without a session: at once (this frame) with no entry. An empty answer calls nothing;
    // an error is logged.
    static void GetBestResultAtLevel(int levelId, Callback success);
    static void GetBestResultAtLevelFriend(int levelId, Callback success);
};
