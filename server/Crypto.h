// Small cryptographic helpers over OpenSSL: random bytes from the OS generator, SHA-256 and
// HMAC-SHA256 digests in hex, constant-time comparison. (Base64url is platform/cloud/Base64Url.h.)
#pragma once
#include "platform/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Crypto {
Result<std::vector<uint8_t>> RandomBytes(size_t count);
// count random bytes as lower-case hex (2 * count characters).
Result<std::string> RandomHex(size_t count);
std::string Hex(const uint8_t* bytes, size_t count, bool upper = false);
std::string Sha256Hex(std::string_view text);
std::string HmacSha256Hex(std::string_view key, std::string_view text);
// Constant-time comparison of two equal-length strings (signatures).
bool SameSecret(std::string_view a, std::string_view b);
}  // namespace Crypto
