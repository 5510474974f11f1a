// GetContentDownloadUrl and AndroidDevicePushNotificationRegistration.
#pragma once

class Router;
struct ServerContext;

namespace ContentHandlers {
// The added handlers keep a reference to ctx, so it must outlive them.
void Register(Router& router, ServerContext& ctx);
}
