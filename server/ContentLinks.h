// Download links for title content served by this server from the settings' content folder:
// each link names its key, method and expiry and carries an HMAC over them, so a link cannot be
// stretched to another file or kept past its hour. Keys never leave the content folder.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ContentLinks {
// A key usable as a relative path inside the content folder, or nullopt (absolute paths, "..",
// backslashes, empty or control characters).
bool IsSafeKey(const std::string& key);
std::string Make(const std::string& baseUrl, const std::string& signingKey, const std::string& key, const std::string& method,
                 int64_t expiresSeconds);
bool Valid(const std::string& signingKey, const std::string& key, const std::string& method, int64_t expiresSeconds,
           const std::string& signature, int64_t nowSeconds);
}  // namespace ContentLinks
