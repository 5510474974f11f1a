// The server's settings file (JSON): session lifetime, the OpenID Connect issuers it trusts with
// their public keys, the Google sign-in verifier, content folder and statistic aggregation.
// Keys and secrets come only from here, never from the code.
#pragma once
#include "platform/core/Result.h"

#include <map>
#include <string>
#include <vector>

enum class Aggregation { Last, Max, Min, Sum };

// One trusted signing key: PEM text (inline or from a file) or an RSA JWK (n, e).
struct KeySource {
    std::string kid;
    std::string pem;
    std::string modulus;  // JWK "n", base64url
    std::string exponent; // JWK "e", base64url
};

struct IssuerConfig {
    std::string connectionId;
    std::string issuer;
    std::string audience;
    std::vector<KeySource> keys;
};

struct GoogleConfig {
    bool enabled = false;
    std::string clientId;
    std::string clientSecret;
    std::string redirectUri;
    std::string tokenEndpoint = "https://oauth2.googleapis.com/token";
    // The id_token that comes back from the exchange is checked like any OpenID token.
    IssuerConfig idToken;
};

struct ServerConfig {
    int ticketLifetimeSeconds = 24 * 60 * 60;
    int clockSkewSeconds = 60;
    std::vector<IssuerConfig> openIdConnections;
    GoogleConfig google;
    std::string contentFolder;
    int contentUrlLifetimeSeconds = 60 * 60;
    bool clientMayPostStatistics = true;
    Aggregation defaultAggregation = Aggregation::Last;
    std::map<std::string, Aggregation> aggregationByStatistic;
    // Origins (scheme://host[:port]) whose pages may call the API from a browser.
    std::vector<std::string> corsOrigins;

    Aggregation AggregationFor(const std::string& statistic) const;
    const IssuerConfig* Connection(const std::string& connectionId) const;

    static Result<ServerConfig> Load(const std::string& path);
    // baseFolder resolves relative "pemFile" and "contentFolder" paths.
    static Result<ServerConfig> Parse(const std::string& text, const std::string& baseFolder);
};
