// The sign-in entry point and the development stand-in's flow; see SignInWithApple.h. The
// token signing itself is per host (DevTokenSignerNative.cpp / DevTokenSignerWeb.cpp).
#include "platform/cloud/SignInWithApple.h"

#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/core/Engine.h"
#include "platform/services/Device.h"

namespace SignInWithApple {
namespace {

// Routes a sign-in to the provider set by SetProvider, or else to a development flow that signs
// its own token. The provider is static state shared by both entry points, so set it before
// calling Login.
SignInWithApple::Provider& TheProvider()
{
    static Provider provider;
    return provider;
}

void DevelopmentStandIn(std::function<void(const AppleUserInfo&)> done)
{
    const DevIdentityIssuerSettings& issuer = PlayFab::PlayFabSettings::Current().devIssuer;
    AppleUserInfo info;
    if (!issuer.configured()) {
        info.error = "Sign in with Apple is not available here (no development issuer in the settings)";
    } else {
        // Filled before signing, so userId is present even when signing fails; check error first.
        info.userId = issuer.subject.empty() ? "dev-" + Device::UniqueIdentifier() : issuer.subject;
        Result<std::string> token = SignDevelopmentToken(issuer, info.userId);
        if (token)
            info.idToken = token.value();
        else
            info.error = token.error();
    }
    // Capturing info by value keeps the queued task independent of this stack frame.
    Engine::Post([done = std::move(done), info] {
        if (done)
            done(info);
    });
}

}  // namespace

void Login(std::function<void(const AppleUserInfo&)> done)
{
    if (TheProvider())
        TheProvider()(std::move(done));
    else
        DevelopmentStandIn(std::move(done));
}

// An empty provider brings the development flow back.
void SetProvider(Provider provider) { TheProvider() = std::move(provider); }

}  // namespace SignInWithApple
