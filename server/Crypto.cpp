// OpenSSL-backed helpers; see Crypto.h.
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace Crypto {
// RAND_bytes reports success only as 1; anything else becomes an error, so callers do not receive
// a buffer that was not filled.
Result<std::vector<uint8_t>> RandomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        return Error{"the system's random generator failed"};
    return bytes;
}

Result<std::string> RandomHex(size_t count)
{
    Result<std::vector<uint8_t>> bytes = RandomBytes(count);
    if (!bytes)
        return bytes.TakeError();
    return Hex(bytes->data(), bytes->size());
}

// Writes the high half of each byte first, so 0xAF becomes "af", or "AF" with upper set.
std::string Hex(const uint8_t* bytes, size_t count, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

std::string Sha256Hex(std::string_view text)
{
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
    return Hex(digest, sizeof digest);
}

// The buffer fits OpenSSL's largest digest and HMAC reports the length used: 32 bytes for SHA-256,
// hence 64 characters of hex.
std::string HmacSha256Hex(std::string_view key, std::string_view text)
{
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const uint8_t*>(text.data()), text.size(),
         digest, &length);
    return Hex(digest, length);
}

// The size test comes first because CRYPTO_memcmp reads the same count from both sides. A length
// mismatch returns at once; only the contents are compared in constant time.
bool SameSecret(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace Crypto
