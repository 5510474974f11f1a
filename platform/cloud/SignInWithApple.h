// Sign in with Apple as the game asks for it: one login attempt answered with the user's info,
// whose identity token is empty when the player cancelled or the sign-in failed. Machines
// without Apple's service use the development stand-in: a token signed locally by the
// development issuer of the settings (its key file is a setting; the game holds no key).
#pragma once
#include "platform/cloud/CloudSettings.h"
#include "platform/core/Result.h"

#include <functional>
#include <string>

struct AppleUserInfo {
    std::string userId;
    std::string email;
    std::string displayName;
    std::string idToken;  // empty: cancelled or failed
    std::string error;
};

namespace SignInWithApple {
using Provider = std::function<void(std::function<void(const AppleUserInfo&)> done)>;
// Starts a sign-in; `done` runs on the main thread (a later frame).
void Login(std::function<void(const AppleUserInfo&)> done);
// A platform's own sign-in replaces the stand-in (tests replace it too); null restores it.
void SetProvider(Provider provider);

// The stand-in's token: a JWT signed RS256 with the development issuer's key, for `subject`.
Result<std::string> SignDevelopmentToken(const DevIdentityIssuerSettings& issuer, const std::string& subject);
}  // namespace SignInWithApple
