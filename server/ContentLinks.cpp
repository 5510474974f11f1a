// Signed content links; see ContentLinks.h.
#include "server/ContentLinks.h"

#include "server/Crypto.h"

#include <cctype>

namespace {
// Make and Valid must sign the same text, so both build it here; changing the layout invalidates
// links already handed out. IsSafeKey refuses control characters, so an accepted key cannot
// contain the line break that separates the parts.
std::string Signed(const std::string& key, const std::string& method, int64_t expires)
{
    return method + "\n" + key + "\n" + std::to_string(expires);
}

// Works byte by byte and keeps "/" so the key's folders remain path segments. A space, 0x20,
// becomes "%20": high half 2, low half 0. The unsigned type keeps bytes above 0x7F valid for
// isalnum and for the digit lookup.
std::string Escape(const std::string& key)
{
    std::string out;
    for (unsigned char c : key) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            const char* digits = "0123456789ABCDEF";
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}
}  // namespace

namespace ContentLinks {
bool IsSafeKey(const std::string& key)
{
    if (key.empty() || key.size() > 1024 || key[0] == '/')
        return false;
    for (unsigned char c : key)
        if (c < 0x20 || c == '\\' || c == 0x7F)
            return false;
    size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "a/" the second turn
    // starts at 2, finds an empty part and refuses the key. After the last part start is size() +
    // 1, which ends the loop.
    while (start <= key.size()) {
        size_t end = key.find('/', start);
        if (end == std::string::npos)
            end = key.size();
        std::string part = key.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string Make(const std::string& baseUrl, const std::string& signingKey, const std::string& key, const std::string& method,
                 int64_t expiresSeconds)
{
    // The path carries the escaped key but the signature covers the plain one, so Valid has to be
    // given the key after unescaping.
    return baseUrl + "/Content/" + Escape(key) + "?method=" + method + "&expires=" + std::to_string(expiresSeconds) +
           "&signature=" + Crypto::HmacSha256Hex(signingKey, Signed(key, method, expiresSeconds));
}

bool Valid(const std::string& signingKey, const std::string& key, const std::string& method, int64_t expiresSeconds,
           const std::string& signature, int64_t nowSeconds)
{
    // The expiry second itself is already too late: a link expiring at 13600 fails when the time
    // is 13600.
    if (expiresSeconds <= nowSeconds)
        return false;
    return Crypto::SameSecret(Crypto::HmacSha256Hex(signingKey, Signed(key, method, expiresSeconds)), signature);
}
}  // namespace ContentLinks
