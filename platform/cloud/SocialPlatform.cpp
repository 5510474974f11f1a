// The social platform seam; see SocialPlatform.h.
#include "platform/cloud/SocialPlatform.h"

#include "platform/core/Engine.h"

namespace SocialPlatform {
namespace {
Platform& Current()
{
    static Platform platform;
    return platform;
}
}  // namespace

void Authenticate(std::function<void(bool)> done)
{
    // Each hook may be empty, so it is tested before the call; calling an empty std::function
    // throws. An installed platform takes over `done` completely.
    if (Current().authenticate) {
        Current().authenticate(std::move(done));
        return;
    }
    // Posted rather than called here, so that `done` does not run inside the caller's own
    // Authenticate call.
    Engine::Post([done = std::move(done)] {
        if (done)
            done(false);
    });
}

bool IsAuthenticated() { return Current().isAuthenticated ? Current().isAuthenticated() : false; }
std::string GetServerAuthCode() { return Current().serverAuthCode ? Current().serverAuthCode() : std::string(); }
std::optional<std::string> UserName() { return Current().userName ? Current().userName() : std::nullopt; }
// Replaces all four hooks at once; a member left empty falls back to its default answer.
void Use(Platform platform) { Current() = std::move(platform); }
}  // namespace SocialPlatform
