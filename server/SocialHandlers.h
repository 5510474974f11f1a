// Friend list calls: GetFriendsList, AddFriend, RemoveFriend.
#pragma once

class Router;
struct ServerContext;

namespace SocialHandlers {
void Register(Router& router, ServerContext& ctx);
}
