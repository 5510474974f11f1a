// The development issuer's token signing with OpenSSL (desktop builds): RS256 over the header
// and claims, with the private key read from the file the settings name.
#include "platform/cloud/SignInWithApple.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace SignInWithApple {
namespace {

std::string Base64Url(const std::string& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(alphabet[(buffer >> bits) & 63]);
        }
    }
    if (bits > 0)
        out.push_back(alphabet[(buffer << (6 - bits)) & 63]);
    return out;
}

}  // namespace

Result<std::string> SignDevelopmentToken(const DevIdentityIssuerSettings& issuer, const std::string& subject)
{
    FILE* file = std::fopen(issuer.privateKeyFile.c_str(), "r");
    if (file == nullptr)
        return Error{"development issuer key cannot be read: " + issuer.privateKeyFile};
    EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (key == nullptr)
        return Error{"development issuer key is not a PEM private key: " + issuer.privateKeyFile};

    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    nlohmann::json header = {{"alg", "RS256"}, {"typ", "JWT"}};
    if (!issuer.keyId.empty())
        header["kid"] = issuer.keyId;
    const nlohmann::json claims = {
        {"iss", issuer.issuer}, {"aud", issuer.audience}, {"sub", subject}, {"iat", now}, {"exp", now + issuer.lifetimeSeconds}};
    const std::string signedPart = Base64Url(header.dump()) + "." + Base64Url(claims.dump());

    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t length = 0;
    std::string signature;
    bool ok =
        ctx != nullptr && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
        EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size()) == 1;
    if (ok) {
        signature.resize(length);
        ok = EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                            reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size()) == 1;
        signature.resize(length);
    }
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    if (!ok)
        return Error{"development issuer key could not sign (RS256 needs an RSA key)"};
    return signedPart + "." + Base64Url(signature);
}

}  // namespace SignInWithApple
