// GetUserData and UpdateUserData: a player's own data, and only the Public keys of others.
#pragma once
#include <cstddef>

class Router;
struct ServerContext;

namespace DataHandlers {
// The service publishes no key length limit; ours is generous and bounds storage.
inline constexpr size_t MaxKeyLength = 256;
// Keys one GetUserData may name: the game asks for every released level at once.
inline constexpr size_t MaxKeysPerRead = 1000;
void Register(Router& router, ServerContext& ctx);
}  // namespace DataHandlers
