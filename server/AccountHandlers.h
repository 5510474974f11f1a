// The sign-in calls (device id, Google, OpenID Connect), OpenID linking, device unlinking and
// the display name.
#pragma once

class Router;
struct ServerContext;

namespace AccountHandlers {
void Register(Router& router, ServerContext& ctx);
}
