// The server's settings file (JSON): session lifetime, the OpenID Connect issuers it trusts with
// their public keys, the Google sign-in verifier, content folder and statistic aggregation.
// Keys and secrets come only from here, never from the code.
#pragma once
#include "platform/core/Result.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

enum class Aggregation { Last, Max, Min, Sum };

// One trusted signing key: PEM text (inline or from a file) or an RSA JWK (n, e).
struct KeySource {
    std::string kid;
    std::string pem;
    std::string modulus;   // JWK "n", base64url
    std::string exponent;  // JWK "e", base64url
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

// The bounds every connection lives within (the settings' "http" object may change them).
struct HttpLimits {
    // Far above the largest legitimate call (10 values of 300,000 bytes, JSON-escaped).
    size_t maxBodyBytes = 8 * 1024 * 1024;
    size_t maxHeaderBytes = 16 * 1024;
    // From the connection (or the previous answer) to a complete request header; an idle
    // keep-alive connection is closed when it runs out.
    int headerSeconds = 10;
    // From the complete header to the complete body.
    int bodySeconds = 20;
    int writeSeconds = 60;
    int maxConnections = 2048;
    int maxConnectionsPerAddress = 128;
    // SIGTERM: requests under way get this long to finish before the process ends anyway.
    int drainSeconds = 10;
    // Threads that run requests; connections are never tied to one.
    int threads = 16;
    // Reverse proxies (their addresses) whose X-Forwarded-For names the client; nobody else's is read.
    std::vector<std::string> trustedProxies;
    // The address players reach the server at ("https://game.example.com"), for content links;
    // empty: the address it is bound to.
    std::string publicBaseUrl;
};

// The service's limits (the settings' "limits" object). Rates are token buckets: a burst, then
// so many per second; going over answers 429 with the throttling error.
struct ServiceLimits {
    double playerRequestsPerSecond = 20;
    double playerBurst = 200;
    double addressRequestsPerSecond = 100;
    double addressBurst = 1000;
    // Logins of any kind, and logins that create an account, per client address.
    double loginsPerAddressPerMinute = 60;
    double accountsPerAddressPerHour = 60;
    // Keys and values a player may keep in user data, in bytes.
    size_t dataBytesPerPlayer = 4 * 1000 * 1000;
    // Device and custom ids are the only credential of such accounts: short ones are guessable.
    size_t minimumDeviceIdLength = 8;
};

// A statistic the title defines: its name (or every integer name in "first..last") and the
// values a client may post to it.
struct StatisticRule {
    std::string name;
    long long firstNumber = 0;  // for a range of numeric names
    long long lastNumber = -1;
    long long minValue = -2147483647LL - 1;
    long long maxValue = 2147483647LL;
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
    HttpLimits http;
    ServiceLimits limits;
    // Empty: any name (up to the title's count limit) and any 32-bit value, as before.
    std::vector<StatisticRule> statistics;
    // The key that hashes device and custom ids at rest: inline, or a file created once with
    // owner-only rights (default: beside the database).
    std::string secret;
    std::string secretFile;
    // Signs content links; empty: a random key for each run (links die with the process).
    std::string contentLinkKey;

    // The rule for a statistic name, or nullptr when the settings do not define it.
    const StatisticRule* StatisticFor(const std::string& name) const;
    Aggregation AggregationFor(const std::string& statistic) const;
    const IssuerConfig* Connection(const std::string& connectionId) const;

    static Result<ServerConfig> Load(const std::string& path);
    // baseFolder resolves relative "pemFile" and "contentFolder" paths.
    static Result<ServerConfig> Parse(const std::string& text, const std::string& baseFolder);
};
