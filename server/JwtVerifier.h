// Checks an OpenID Connect identity token (a JWT) against one configured issuer: RS256 signature
// by one of the issuer's keys, then "iss", "aud", "exp" and "nbf". Nothing in a token is trusted
// before its signature checks out.
#pragma once
#include "platform/core/Result.h"
#include "server/PublicKey.h"
#include "server/ServerConfig.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct VerifiedIdentity {
    std::string issuer;
    std::string subject;
};

class JwtVerifier {
public:
    static Result<JwtVerifier> Create(const IssuerConfig& config, int clockSkewSeconds);
    Result<VerifiedIdentity> Verify(const std::string& token, int64_t nowSeconds) const;

private:
    JwtVerifier(IssuerConfig config, int skew) : config(std::move(config)), skew(skew) {}
    IssuerConfig config;
    int skew;
    std::vector<std::pair<std::string, PublicKey>> keys;
};
