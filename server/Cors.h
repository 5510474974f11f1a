// Cross-origin access to the API for a game served from another origin: only the origins the
// settings name ("corsOrigins") get the CORS headers, on the preflight and on every answer.
#pragma once
#include "platform/core/Result.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Cors {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    Cors() = default;
    explicit Cors(std::vector<std::string> origins) : origins(std::move(origins)) {}

    // An origin as browsers send it: scheme://host[:port], nothing after.
    static Result<void> CheckOrigin(const std::string& origin);

    bool Allows(std::string_view origin) const;
    // Headers for an API answer to a request that came with this Origin (none for others).
    Headers ForAnswer(std::string_view origin) const;
    // The preflight (OPTIONS) of a call: 204 with the allowed method and headers for a listed
    // origin asking for POST, 403 with no CORS headers otherwise.
    std::pair<int, Headers> ForPreflight(std::string_view origin, std::string_view requestMethod) const;

private:
    std::vector<std::string> origins;
};
