// RSA key loading and RS256 checks over OpenSSL 3; see PublicKey.h.
#include "server/PublicKey.h"

#include "platform/cloud/Base64Url.h"
#include "server/Crypto.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

namespace {
// Shorter keys are forgeable with public means; refuse them rather than trust them.
constexpr int MinimumRsaBits = 2048;

// Takes over a failed key: a rejected one is freed here, so callers just return the error, while
// an accepted one stays theirs to wrap. Both loaders pass their raw pointer straight in, null
// included.
Result<void> CheckRsa(evp_pkey_st* key)
{
    if (!key)
        return Error{"not a readable public key"};
    // The type is tested as well as the size, since an elliptic curve key would also load from
    // PEM. A 2048-bit modulus passes, a 2047-bit one does not.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA || EVP_PKEY_get_bits(key) < MinimumRsaBits) {
        EVP_PKEY_free(key);
        return Error{"only RSA keys of at least 2048 bits are accepted"};
    }
    return Ok();
}
}  // namespace

// The shared pointer frees the key through OpenSSL when the last copy goes, so copies of a
// PublicKey share one key.
PublicKey::PublicKey(evp_pkey_st* raw) : key(raw, EVP_PKEY_free) {}

Result<PublicKey> PublicKey::FromPem(const std::string& pem)
{
    // The BIO reads the caller's text in place, so pem has to outlive it; the parsed key does not
    // depend on either.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* raw = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (Result<void> checked = CheckRsa(raw); !checked)
        return checked.TakeError();
    return PublicKey(raw);
}

Result<PublicKey> PublicKey::FromJwk(const std::string& modulusB64, const std::string& exponentB64)
{
    Result<std::string> n = base64url::Decode(modulusB64);
    Result<std::string> e = base64url::Decode(exponentB64);
    if (!n || !e)
        return Error{"a JWK's \"n\" or \"e\" is not base64url"};
    // Both numbers are unsigned big-endian bytes: the common exponent "AQAB" decodes to 01 00 01,
    // which is 65537.
    BIGNUM* modulus = BN_bin2bn(reinterpret_cast<const unsigned char*>(n->data()), static_cast<int>(n->size()), nullptr);
    BIGNUM* exponent = BN_bin2bn(reinterpret_cast<const unsigned char*>(e->data()), static_cast<int>(e->size()), nullptr);
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, modulus);
    OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, exponent);
    // The builder refers to the two BIGNUMs until this call copies them into params, so they may
    // be freed only after it.
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(builder);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* raw = nullptr;
    // On failure raw stays null, and CheckRsa below turns that into the error once everything
    // temporary has been freed.
    if (ctx && params && EVP_PKEY_fromdata_init(ctx) == 1)
        EVP_PKEY_fromdata(ctx, &raw, EVP_PKEY_PUBLIC_KEY, params);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(builder);
    BN_free(modulus);
    BN_free(exponent);
    if (Result<void> checked = CheckRsa(raw); !checked)
        return checked.TakeError();
    return PublicKey(raw);
}

bool PublicKey::VerifyRs256(std::string_view signedPart, std::string_view signature) const
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // OpenSSL returns 0 for a mismatch and may return a negative number for other errors, so only
    // exactly 1 counts as valid.
    bool valid = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
                 EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                  reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return valid;
}
