// Turns a Google Play Games server auth code into a verified Google account id: the code is
// exchanged at Google's token endpoint with the title's OAuth client id and secret (settings),
// and the id_token that comes back is checked like any OpenID identity token. Off unless the
// settings enable it.
#pragma once
#include "platform/core/Result.h"
#include "server/JwtVerifier.h"
#include "server/ServerConfig.h"

#include <optional>
#include <string>

class GoogleVerifier {
public:
    static Result<GoogleVerifier> Create(const GoogleConfig& config, int clockSkewSeconds);

    bool Enabled() const { return config.enabled; }
    Result<VerifiedIdentity> Exchange(const std::string& serverAuthCode, int64_t nowSeconds) const;

private:
    GoogleVerifier(GoogleConfig config, std::optional<JwtVerifier> idToken)
        : config(std::move(config)), idToken(std::move(idToken))
    {}
    GoogleConfig config;
    std::optional<JwtVerifier> idToken;
};
