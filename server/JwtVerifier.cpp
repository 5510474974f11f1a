// Identity token checks; see JwtVerifier.h. JSON exceptions from a token's parts stop here.
#include "server/JwtVerifier.h"

#include "platform/cloud/Base64Url.h"
#include "server/Crypto.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

// Tokens far larger than any provider issues are refused before any work is done on them.
constexpr size_t MaxTokenLength = 16 * 1024;

// Loads each configured key up front, so Verify only compares ids and checks signatures. One key
// that cannot be loaded fails the whole verifier. An issuer with no keys still yields a verifier,
// which then refuses every token at the signature step.
Result<JwtVerifier> JwtVerifier::Create(const IssuerConfig& config, int clockSkewSeconds)
{
    JwtVerifier verifier(config, clockSkewSeconds);
    for (const KeySource& source : config.keys) {
        // A PEM wins when both forms are set; the modulus and exponent are used only when pem is
        // empty.
        Result<PublicKey> key =
            source.pem.empty() ? PublicKey::FromJwk(source.modulus, source.exponent) : PublicKey::FromPem(source.pem);
        if (!key)
            return Error{"issuer " + config.issuer + ": " + key.error()};
        verifier.keys.emplace_back(source.kid, *key);
    }
    return verifier;
}

Result<VerifiedIdentity> JwtVerifier::Verify(const std::string& token, int64_t nowSeconds) const
{
    if (token.size() > MaxTokenLength)
        return Error{"identity token too long"};
    // Exactly two dots are required: for "h.p.s" first is 1 and second is 3. With no dot at all,
    // second takes npos from first without searching again.
    size_t first = token.find('.');
    size_t second = first == std::string::npos ? first : token.find('.', first + 1);
    if (second == std::string::npos || token.find('.', second + 1) != std::string::npos)
        return Error{"identity token is not a signed JWT"};
    Result<std::string> headerText = base64url::Decode(std::string_view(token).substr(0, first));
    Result<std::string> payloadText = base64url::Decode(std::string_view(token).substr(first + 1, second - first - 1));
    Result<std::string> signature = base64url::Decode(std::string_view(token).substr(second + 1));
    if (!headerText || !payloadText || !signature)
        return Error{"identity token is not base64url"};
    json header;
    json payload;
    try {
        header = json::parse(*headerText);
        payload = json::parse(*payloadText);
    } catch (const json::exception&) {
        return Error{"identity token parts are not JSON"};
    }
    if (!header.is_object() || !payload.is_object())
        return Error{"identity token parts are not JSON objects"};
    // Only RS256: "none" and HMAC algorithms would let the token choose how it is checked.
    if (header.value("alg", json()) != "RS256")
        return Error{"identity token algorithm must be RS256"};
    std::string kid = header.contains("kid") && header["kid"].is_string() ? header["kid"].get<std::string>() : "";
    // The signature covers the encoded text as sent, "h.p" of "h.p.s", not the decoded JSON.
    std::string_view signedPart = std::string_view(token).substr(0, second);
    bool signatureValid = false;
    for (const auto& [keyId, key] : keys) {
        // The kid only narrows the search: a key is skipped when both ids are set and differ. A
        // token without a string kid tries the keys in turn, and a key configured without an id is
        // never skipped.
        if (!kid.empty() && !keyId.empty() && kid != keyId)
            continue;
        if (key.VerifyRs256(signedPart, *signature)) {
            signatureValid = true;
            break;
        }
    }
    if (!signatureValid)
        return Error{"identity token signature does not match a trusted key"};

    // The contains test comes first because operator[] on this non-const json would insert a null
    // for a missing member.
    if (!payload.contains("iss") || payload["iss"] != config.issuer)
        return Error{"identity token issuer is not trusted for this connection"};
    bool audienceMatches = false;
    // One match in an array of audiences is enough; a value that is neither a string nor an array
    // leaves the flag false.
    if (payload.contains("aud")) {
        const json& aud = payload["aud"];
        if (aud.is_string())
            audienceMatches = aud == config.audience;
        else if (aud.is_array())
            for (const json& a : aud)
                audienceMatches = audienceMatches || a == config.audience;
    }
    if (!audienceMatches)
        return Error{"identity token audience does not match"};
    if (!payload.contains("exp") || !payload["exp"].is_number())
        return Error{"identity token has no expiry"};
    // The skew widens the window at both ends. With skew 60, a token with exp 1000 passes this
    // test at 1059 and is refused at 1060, and one with nbf 1000 passes from 940.
    if (payload["exp"].get<double>() + skew <= static_cast<double>(nowSeconds))
        return Error{"identity token has expired"};
    if (payload.contains("nbf") && payload["nbf"].is_number() &&
        payload["nbf"].get<double>() - skew > static_cast<double>(nowSeconds))
        return Error{"identity token is not valid yet"};
    if (!payload.contains("sub") || !payload["sub"].is_string() || payload["sub"].get<std::string>().empty() ||
        payload["sub"].get<std::string>().size() > 255)
        return Error{"identity token has no usable subject"};
    return VerifiedIdentity{config.issuer, payload["sub"].get<std::string>()};
}
