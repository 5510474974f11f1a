// The development issuer's token signing with OpenSSL (desktop builds): RS256 over the header
// and claims, with the private key read from the file the settings name.
#include "platform/cloud/Base64Url.h"
#include "platform/cloud/DevTokenSigner.h"
#include "platform/cloud/SignInWithApple.h"

#include <chrono>
#include <cstdio>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace DevTokenSigner {
Result<std::string> SignRs256(EVP_PKEY* key, const nlohmann::json& header, const nlohmann::json& claims)
{
    // Built once and reused for both signing and the returned token, so the signature covers
    // exactly the bytes that are sent.
    const std::string signedPart = base64url::Encode(header.dump()) + "." + base64url::Encode(claims.dump());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t length = 0;
    std::string signature;
    // The order matters: each test guards the next through short-circuiting. The RSA test is
    // needed because another key type, such as EC, could also sign here, and the result would not
    // match an RS256 header.
    bool ok =
        ctx != nullptr && key != nullptr && EVP_PKEY_is_a(key, "RSA") == 1 &&
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
        EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size()) == 1;
    if (ok) {
        // The first EVP_DigestSign call, with a null output, only reported the maximum size: 256
        // bytes for a 2048-bit key. The second call writes the signature and sets the real length,
        // to which the string is then cut.
        signature.resize(length);
        ok = EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                            reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size()) == 1;
        signature.resize(length);
    }
    EVP_MD_CTX_free(ctx);
    if (!ok)
        return Error{"the key could not sign (RS256 needs an RSA private key)"};
    return signedPart + "." + base64url::Encode(signature);
}
}  // namespace DevTokenSigner

namespace SignInWithApple {
// The key file is read again on each call, so a replaced key takes effect without a restart. The
// "sub" claim comes from `subject`; issuer.subject is not consulted here.
Result<std::string> SignDevelopmentToken(const DevIdentityIssuerSettings& issuer, const std::string& subject)
{
    FILE* file = std::fopen(issuer.privateKeyFile.c_str(), "r");
    if (file == nullptr)
        return Error{"development issuer key cannot be read: " + issuer.privateKeyFile};
    EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (key == nullptr)
        return Error{"development issuer key is not a PEM private key: " + issuer.privateKeyFile};

    // Token times are whole seconds since the Unix epoch: issued at 1000 with a lifetime of 600,
    // the token expires at 1600.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    nlohmann::json header = {{"alg", "RS256"}, {"typ", "JWT"}};
    // The key id is left out rather than sent empty.
    if (!issuer.keyId.empty())
        header["kid"] = issuer.keyId;
    const nlohmann::json claims = {
        {"iss", issuer.issuer}, {"aud", issuer.audience}, {"sub", subject}, {"iat", now}, {"exp", now + issuer.lifetimeSeconds}};
    Result<std::string> token = DevTokenSigner::SignRs256(key, header, claims);
    // Freed before the result is examined, so success and failure both release the key.
    EVP_PKEY_free(key);
    if (!token)
        return Error{"development issuer key could not sign (RS256 needs an RSA key)"};
    return token;
}
}  // namespace SignInWithApple
