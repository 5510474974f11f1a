// CORS answers; see Cors.h.
#include "server/Cors.h"

#include "platform/cloud/Wire.h"

#include <algorithm>

// Run on configured origins, since Allows compares whole strings and an entry in any other form
// would match no browser.
Result<void> Cors::CheckOrigin(const std::string& origin)
{
    size_t scheme = origin.find("://");
    std::string_view name = scheme == std::string::npos ? std::string_view() : std::string_view(origin).substr(0, scheme);
    if ((name != "http" && name != "https") || origin.size() == scheme + 3 ||
        origin.find_first_of("/?#* ", scheme + 3) != std::string::npos)
        return Error{"corsOrigins: \"" + origin + "\" is not an origin (scheme://host[:port])"};
    for (char c : origin)
        if (c >= 'A' && c <= 'Z')
            return Error{"corsOrigins: \"" + origin + "\" must be lower case, as browsers send it"};
    return {};
}

// A request without an Origin header arrives as an empty string and matches nothing.
bool Cors::Allows(std::string_view origin) const
{
    return !origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end();
}

Cors::Headers Cors::ForAnswer(std::string_view origin) const
{
    Headers headers;
    // Sent even to origins that are not listed, because the answer depends on Origin; without it a
    // cache could hand one origin's answer to another.
    if (!origins.empty())
        headers.emplace_back("Vary", "Origin");
    if (!Allows(origin))
        return headers;
    headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
    // The client reads the request id of a failure and the wait of a throttled call.
    headers.emplace_back("Access-Control-Expose-Headers", std::string(wire::header::RequestId) + ", Retry-After");
    return headers;
}

std::pair<int, Cors::Headers> Cors::ForPreflight(std::string_view origin, std::string_view requestMethod) const
{
    // A refused preflight still carries Vary when origins are configured, for the same caching
    // reason.
    if (!Allows(origin) || requestMethod != "POST")
        return {403, origins.empty() ? Headers{} : Headers{{"Vary", "Origin"}}};
    // Brings Vary and the allowed origin along, so only the preflight's own headers are added
    // here.
    Headers headers = ForAnswer(origin);
    headers.emplace_back("Access-Control-Allow-Methods", "POST");
    headers.emplace_back("Access-Control-Allow-Headers", "Content-Type, Accept, " + std::string(wire::header::Authorization) +
                                                             ", " + std::string(wire::header::ReportErrorAsSuccess) +
                                                             ", X-PlayFabSDK");
    // Browsers may reuse this answer for 600 seconds, so a change to the allowed methods or
    // headers can take ten minutes to reach them.
    headers.emplace_back("Access-Control-Max-Age", "600");
    return {204, headers};
}
