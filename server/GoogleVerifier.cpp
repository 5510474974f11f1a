// Google auth-code exchange; see GoogleVerifier.h. JSON exceptions from the answer stop here.
#include "server/GoogleVerifier.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

// Trades a server auth code for an identity in two steps: a form POST to the configured token
// endpoint, then verification of the id_token in the JSON reply. Create builds the token verifier
// only when the feature is enabled, and without one Exchange refuses before any network traffic.
// Failures come back as an Error in the Result.
Result<GoogleVerifier> GoogleVerifier::Create(const GoogleConfig& config, int clockSkewSeconds)
{
    if (!config.enabled)
        return GoogleVerifier(config, std::nullopt);
    Result<JwtVerifier> verifier = JwtVerifier::Create(config.idToken, clockSkewSeconds);
    if (!verifier)
        return verifier.TakeError();
    return GoogleVerifier(config, *verifier);
}

Result<VerifiedIdentity> GoogleVerifier::Exchange(const std::string& serverAuthCode, int64_t nowSeconds) const
{
    if (!idToken)
        return Error{"Google sign-in is not enabled"};
    // "scheme://host[:port]" and the path, as httplib's client wants them apart.
    const std::string& url = config.tokenEndpoint;
    size_t hostStart = url.find("://");
    size_t pathStart = hostStart == std::string::npos ? hostStart : url.find('/', hostStart + 3);
    if (pathStart == std::string::npos)
        return Error{"google token endpoint is not an absolute URL"};
    httplib::Client client(url.substr(0, pathStart));
    // The POST blocks the calling thread, so connecting and waiting for data get five seconds
    // apiece.
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    // An https endpoint must prove it is Google's: the system's CA store checks its certificate.
    client.enable_server_certificate_verification(true);
    httplib::Params form = {
        {"code", serverAuthCode},
        {"client_id", config.clientId},
        {"client_secret", config.clientSecret},
        {"redirect_uri", config.redirectUri},
        {"grant_type", "authorization_code"},
    };
    httplib::Result answer = client.Post(url.substr(pathStart), form);
    if (!answer)
        return Error{"google token endpoint unreachable: " + httplib::to_string(answer.error())};
    if (answer->status != 200)
        return Error{"google token endpoint refused the code (HTTP " + std::to_string(answer->status) + ")"};
    std::string token;
    // Malformed JSON, a missing id_token and an id_token that is not a string all throw types
    // derived from the one caught below.
    try {
        nlohmann::json body = nlohmann::json::parse(answer->body);
        token = body.at("id_token").get<std::string>();
    } catch (const nlohmann::json::exception&) {
        return Error{"google token endpoint answered without an id_token"};
    }
    return idToken->Verify(token, nowSeconds);
}
