// An RSA public key that checks RS256 signatures (RSASSA-PKCS1-v1_5 with SHA-256), loaded from
// PEM or from a JWK's modulus and exponent.
#pragma once
#include "platform/core/Result.h"

#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;

class PublicKey {
public:
    static Result<PublicKey> FromPem(const std::string& pem);
    static Result<PublicKey> FromJwk(const std::string& modulusB64, const std::string& exponentB64);

    bool VerifyRs256(std::string_view signedPart, std::string_view signature) const;

private:
    explicit PublicKey(evp_pkey_st* key);
    std::shared_ptr<evp_pkey_st> key;
};
