// Statistic calls and leaderboards: UpdatePlayerStatistics, GetPlayerStatistics, GetLeaderboard
// and GetFriendLeaderboard (the player's own entry among their friends').
#pragma once
#include <cstddef>

class Router;
struct ServerContext;

namespace StatisticHandlers {
// Not published for this call; the newer statistics API allows 50, and so do we.
inline constexpr size_t MaxUpdatesPerCall = 50;
void Register(Router& router, ServerContext& ctx);
}  // namespace StatisticHandlers
