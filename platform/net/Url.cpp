// Http::ParseUrl: the one place addresses are taken apart, for every host.
#include "platform/net/Http.h"

namespace Http {
// Splits an absolute address from left to right into scheme, host, port and path, filling in the
// scheme's default port and a path of "/" where none is given. Fields are written as they are
// found, so after a false return the output may be partly filled.
bool ParseUrl(const std::string& url, Url& out)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return false;
    out.scheme = url.substr(0, schemeEnd);
    if (out.scheme != "http" && out.scheme != "https")
        return false;
    const size_t hostStart = schemeEnd + 3;
    size_t pathStart = url.find('/', hostStart);
    if (pathStart == std::string::npos)
        pathStart = url.size();
    std::string hostPort = url.substr(hostStart, pathStart - hostStart);
    out.path = pathStart < url.size() ? url.substr(pathStart) : "/";
    out.port = out.scheme == "https" ? 443 : 80;
    if (!hostPort.empty() && hostPort.front() == '[') {
        const size_t close = hostPort.find(']');
        if (close == std::string::npos)
            return false;
        // Brackets let an IPv6 host contain colons: "[::1]:8080" gives host "::1" and leaves
        // ":8080" for the port check.
        out.host = hostPort.substr(1, close - 1);
        hostPort = hostPort.substr(close + 1);
        if (!hostPort.empty() && hostPort.front() != ':')
            return false;
    } else {
        const size_t colon = hostPort.find(':');
        out.host = hostPort.substr(0, colon);
        hostPort = colon == std::string::npos ? "" : hostPort.substr(colon);
    }
    if (!hostPort.empty()) {
        const std::string digits = hostPort.substr(1);
        // The limit of five digits keeps std::stoi from overflowing; 99999 still converts and is
        // then refused by the range check.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out.port = std::stoi(digits);
        if (out.port <= 0 || out.port > 65535)
            return false;
    }
    return !out.host.empty() && out.host.find_first_of(" @/\\") == std::string::npos;
}

}  // namespace Http
