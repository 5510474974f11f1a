// The device's social platform sign-in (Google Play Games on phones): authenticate the local
// user, its server authorisation code and user name. The desktop has none, so by default the
// sign-in answers "not authenticated" and the game logs in with the device id.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace SocialPlatform {
struct Platform {
    std::function<void(std::function<void(bool authenticated)>)> authenticate;
    std::function<bool()> isAuthenticated;
    std::function<std::string()> serverAuthCode;
    std::function<std::optional<std::string>()> userName;
};

// `done` runs on the main thread in a later frame.
void Authenticate(std::function<void(bool authenticated)> done);
bool IsAuthenticated();
std::string GetServerAuthCode();
std::optional<std::string> UserName();
// Installs a platform (tests, phone hosts); an empty Platform restores "none".
void Use(Platform platform);
}  // namespace SocialPlatform
