// Settings file parsing; see ServerConfig.h. JSON exceptions stop here and become an error.
#include "server/ServerConfig.h"

#include "server/Cors.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <initializer_list>
#include <sstream>

using nlohmann::json;

namespace {
Result<std::string> ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error{"cannot read " + path};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Resolve(const std::string& base, const std::string& path)
{
    if (path.empty() || path[0] == '/' || base.empty())
        return path;
    return base + "/" + path;
}

Result<Aggregation> ParseAggregation(const std::string& name)
{
    if (name == "Last")
        return Aggregation::Last;
    if (name == "Max")
        return Aggregation::Max;
    if (name == "Min")
        return Aggregation::Min;
    if (name == "Sum")
        return Aggregation::Sum;
    return Error{"unknown aggregation \"" + name + "\" (Last, Max, Min or Sum)"};
}

// Settings keys are checked against what the server reads: a misspelled key is a mistake to
// hear about at start, not a setting silently left at its default.
Result<void> OnlyKnownKeys(const json& node, std::initializer_list<const char*> known, const std::string& where)
{
    if (!node.is_object())
        return Error{where + " must be a JSON object"};
    for (const auto& [key, value] : node.items()) {
        bool found = false;
        for (const char* k : known)
            found = found || key == k;
        if (!found)
            return Error{"unknown setting \"" + (where.empty() ? key : where + "." + key) + "\""};
    }
    return {};
}

Result<HttpLimits> ParseHttp(const json& node)
{
    if (Result<void> known =
            OnlyKnownKeys(node,
                          {"maxBodyBytes", "maxHeaderBytes", "headerSeconds", "bodySeconds", "writeSeconds", "maxConnections",
                           "maxConnectionsPerAddress", "drainSeconds", "threads", "trustedProxies", "publicBaseUrl"},
                          "http");
        !known)
        return known.TakeError();
    HttpLimits http;
    http.maxBodyBytes = node.value("maxBodyBytes", http.maxBodyBytes);
    http.maxHeaderBytes = node.value("maxHeaderBytes", http.maxHeaderBytes);
    http.headerSeconds = node.value("headerSeconds", http.headerSeconds);
    http.bodySeconds = node.value("bodySeconds", http.bodySeconds);
    http.writeSeconds = node.value("writeSeconds", http.writeSeconds);
    http.maxConnections = node.value("maxConnections", http.maxConnections);
    http.maxConnectionsPerAddress = node.value("maxConnectionsPerAddress", http.maxConnectionsPerAddress);
    http.drainSeconds = node.value("drainSeconds", http.drainSeconds);
    http.threads = node.value("threads", http.threads);
    for (const json& proxy : node.value("trustedProxies", json::array()))
        http.trustedProxies.push_back(proxy.get<std::string>());
    http.publicBaseUrl = node.value("publicBaseUrl", std::string());
    while (!http.publicBaseUrl.empty() && http.publicBaseUrl.back() == '/')
        http.publicBaseUrl.pop_back();
    if (!http.publicBaseUrl.empty() && http.publicBaseUrl.rfind("http://", 0) != 0 &&
        http.publicBaseUrl.rfind("https://", 0) != 0)
        return Error{"http.publicBaseUrl must start with http:// or https://"};
    if (http.maxBodyBytes < 1024 || http.maxHeaderBytes < 1024 || http.headerSeconds < 1 || http.bodySeconds < 1 ||
        http.writeSeconds < 1 || http.maxConnections < 1 || http.maxConnectionsPerAddress < 1 || http.drainSeconds < 0 ||
        http.threads < 1 || http.threads > 256)
        return Error{"http: a limit is out of range"};
    return http;
}

Result<ServiceLimits> ParseLimits(const json& node)
{
    if (Result<void> known = OnlyKnownKeys(node,
                                           {"playerRequestsPerSecond", "playerBurst", "addressRequestsPerSecond", "addressBurst",
                                            "loginsPerAddressPerMinute", "accountsPerAddressPerHour", "dataBytesPerPlayer",
                                            "minimumDeviceIdLength"},
                                           "limits");
        !known)
        return known.TakeError();
    ServiceLimits limits;
    limits.playerRequestsPerSecond = node.value("playerRequestsPerSecond", limits.playerRequestsPerSecond);
    limits.playerBurst = node.value("playerBurst", limits.playerBurst);
    limits.addressRequestsPerSecond = node.value("addressRequestsPerSecond", limits.addressRequestsPerSecond);
    limits.addressBurst = node.value("addressBurst", limits.addressBurst);
    limits.loginsPerAddressPerMinute = node.value("loginsPerAddressPerMinute", limits.loginsPerAddressPerMinute);
    limits.accountsPerAddressPerHour = node.value("accountsPerAddressPerHour", limits.accountsPerAddressPerHour);
    limits.dataBytesPerPlayer = node.value("dataBytesPerPlayer", limits.dataBytesPerPlayer);
    limits.minimumDeviceIdLength = node.value("minimumDeviceIdLength", limits.minimumDeviceIdLength);
    if (limits.playerRequestsPerSecond <= 0 || limits.playerBurst < 1 || limits.addressRequestsPerSecond <= 0 ||
        limits.addressBurst < 1 || limits.loginsPerAddressPerMinute <= 0 || limits.accountsPerAddressPerHour <= 0 ||
        limits.minimumDeviceIdLength < 1 || limits.minimumDeviceIdLength > 100)
        return Error{"limits: a limit is out of range"};
    return limits;
}

// "statistics": {"NAME": {"min": A, "max": B}, "101..520": {...}}
Result<std::vector<StatisticRule>> ParseStatistics(const json& node)
{
    if (!node.is_object())
        return Error{"statistics must be a JSON object of names"};
    std::vector<StatisticRule> rules;
    for (const auto& [name, range] : node.items()) {
        if (Result<void> known = OnlyKnownKeys(range, {"min", "max"}, "statistics." + name); !known)
            return known.TakeError();
        StatisticRule rule;
        rule.name = name;
        size_t dots = name.find("..");
        if (dots != std::string::npos) {
            try {
                size_t used = 0;
                rule.firstNumber = std::stoll(name.substr(0, dots), &used);
                bool firstWhole = used == dots;
                rule.lastNumber = std::stoll(name.substr(dots + 2), &used);
                if (!firstWhole || used != name.size() - dots - 2 || rule.lastNumber < rule.firstNumber)
                    return Error{"statistics: \"" + name + "\" is not a range FIRST..LAST"};
            } catch (const std::exception&) {
                return Error{"statistics: \"" + name + "\" is not a range FIRST..LAST"};
            }
        } else if (name.empty() || name.size() > 128) {
            return Error{"statistics: a name has 1 to 128 characters"};
        }
        rule.minValue = range.value("min", rule.minValue);
        rule.maxValue = range.value("max", rule.maxValue);
        if (rule.minValue > rule.maxValue || rule.minValue < -2147483647LL - 1 || rule.maxValue > 2147483647LL)
            return Error{"statistics." + name + ": \"min\" and \"max\" must be 32-bit values, min <= max"};
        rules.push_back(rule);
    }
    return rules;
}

Result<IssuerConfig> ParseIssuer(const json& node, const std::string& base, const std::string& where)
{
    if (Result<void> known = OnlyKnownKeys(node, {"connectionId", "issuer", "audience", "keys"}, where); !known)
        return known.TakeError();
    IssuerConfig issuer;
    issuer.connectionId = node.value("connectionId", std::string());
    issuer.issuer = node.value("issuer", std::string());
    issuer.audience = node.value("audience", std::string());
    if (issuer.issuer.empty() || issuer.audience.empty())
        return Error{where + ": \"issuer\" and \"audience\" are required"};
    for (const json& k : node.value("keys", json::array())) {
        if (Result<void> known = OnlyKnownKeys(k, {"kid", "pem", "pemFile", "kty", "n", "e", "alg", "use"}, where + ".keys");
            !known)
            return known.TakeError();
        KeySource key;
        key.kid = k.value("kid", std::string());
        if (k.contains("pem")) {
            key.pem = k.at("pem").get<std::string>();
        } else if (k.contains("pemFile")) {
            Result<std::string> text = ReadText(Resolve(base, k.at("pemFile").get<std::string>()));
            if (!text)
                return Error{where + ": " + text.error()};
            key.pem = *text;
        } else if (k.value("kty", std::string()) == "RSA") {
            key.modulus = k.value("n", std::string());
            key.exponent = k.value("e", std::string());
            if (key.modulus.empty() || key.exponent.empty())
                return Error{where + ": an RSA JWK needs \"n\" and \"e\""};
        } else {
            return Error{where + ": a key needs \"pem\", \"pemFile\" or an RSA JWK"};
        }
        issuer.keys.push_back(key);
    }
    if (issuer.keys.empty())
        return Error{where + ": at least one key is required"};
    return issuer;
}

Result<ServerConfig> ParseJson(const json& root, const std::string& base)
{
    ServerConfig config;
    if (!root.is_object())
        return Error{"the settings must be a JSON object"};
    if (Result<void> known =
            OnlyKnownKeys(root,
                          {"ticketLifetimeSeconds", "clockSkewSeconds", "openIdConnections", "google", "contentFolder",
                           "contentUrlLifetimeSeconds", "clientMayPostStatistics", "statisticAggregation", "corsOrigins", "http",
                           "limits", "statistics", "secret", "secretFile", "contentLinkKey"},
                          "");
        !known)
        return known.TakeError();
    config.ticketLifetimeSeconds = root.value("ticketLifetimeSeconds", config.ticketLifetimeSeconds);
    config.clockSkewSeconds = root.value("clockSkewSeconds", config.clockSkewSeconds);
    if (config.ticketLifetimeSeconds < 1 || config.clockSkewSeconds < 0)
        return Error{"\"ticketLifetimeSeconds\" must be at least 1 and \"clockSkewSeconds\" not negative"};
    for (const json& node : root.value("openIdConnections", json::array())) {
        Result<IssuerConfig> issuer = ParseIssuer(node, base, "openIdConnections");
        if (!issuer)
            return issuer.TakeError();
        if (issuer->connectionId.empty())
            return Error{"openIdConnections: \"connectionId\" is required"};
        config.openIdConnections.push_back(*issuer);
    }
    if (root.contains("google")) {
        const json& g = root.at("google");
        if (Result<void> known =
                OnlyKnownKeys(g, {"enabled", "clientId", "clientSecret", "redirectUri", "tokenEndpoint", "idToken"}, "google");
            !known)
            return known.TakeError();
        config.google.enabled = g.value("enabled", false);
        config.google.clientId = g.value("clientId", std::string());
        config.google.clientSecret = g.value("clientSecret", std::string());
        config.google.redirectUri = g.value("redirectUri", std::string());
        config.google.tokenEndpoint = g.value("tokenEndpoint", config.google.tokenEndpoint);
        if (config.google.enabled) {
            if (config.google.clientId.empty() || config.google.clientSecret.empty() || !g.contains("idToken"))
                return Error{"google: \"clientId\", \"clientSecret\" and \"idToken\" are required when enabled"};
            Result<IssuerConfig> issuer = ParseIssuer(g.at("idToken"), base, "google.idToken");
            if (!issuer)
                return issuer.TakeError();
            config.google.idToken = *issuer;
        }
    }
    if (root.contains("contentFolder"))
        config.contentFolder = Resolve(base, root.at("contentFolder").get<std::string>());
    config.contentUrlLifetimeSeconds = root.value("contentUrlLifetimeSeconds", config.contentUrlLifetimeSeconds);
    config.clientMayPostStatistics = root.value("clientMayPostStatistics", true);
    const json aggregations = root.value("statisticAggregation", json::object());
    for (const auto& [name, method] : aggregations.items()) {
        Result<Aggregation> aggregation = ParseAggregation(method.get<std::string>());
        if (!aggregation)
            return aggregation.TakeError();
        if (name == "*")
            config.defaultAggregation = *aggregation;
        else
            config.aggregationByStatistic[name] = *aggregation;
    }
    for (const json& origin : root.value("corsOrigins", json::array())) {
        std::string text = origin.get<std::string>();
        if (Result<void> valid = Cors::CheckOrigin(text); !valid)
            return valid.TakeError();
        config.corsOrigins.push_back(text);
    }
    if (root.contains("http")) {
        Result<HttpLimits> http = ParseHttp(root.at("http"));
        if (!http)
            return http.TakeError();
        config.http = *http;
    }
    if (root.contains("limits")) {
        Result<ServiceLimits> limits = ParseLimits(root.at("limits"));
        if (!limits)
            return limits.TakeError();
        config.limits = *limits;
    }
    if (root.contains("statistics")) {
        Result<std::vector<StatisticRule>> rules = ParseStatistics(root.at("statistics"));
        if (!rules)
            return rules.TakeError();
        config.statistics = *rules;
    }
    config.secret = root.value("secret", std::string());
    if (root.contains("secretFile"))
        config.secretFile = Resolve(base, root.at("secretFile").get<std::string>());
    config.contentLinkKey = root.value("contentLinkKey", std::string());
    if (!config.secret.empty() && config.secret.size() < 32)
        return Error{"\"secret\" must have at least 32 characters"};
    if (!config.contentLinkKey.empty() && config.contentLinkKey.size() < 32)
        return Error{"\"contentLinkKey\" must have at least 32 characters"};
    return config;
}
}  // namespace

Aggregation ServerConfig::AggregationFor(const std::string& statistic) const
{
    auto found = aggregationByStatistic.find(statistic);
    return found == aggregationByStatistic.end() ? defaultAggregation : found->second;
}

const StatisticRule* ServerConfig::StatisticFor(const std::string& name) const
{
    for (const StatisticRule& rule : statistics) {
        if (rule.lastNumber < rule.firstNumber) {
            if (rule.name == name)
                return &rule;
            continue;
        }
        // Only the plain spelling of a number counts: "0101" and "+101" are other names.
        if (name.empty() || name.size() > 18 || (name[0] == '0' && name.size() > 1))
            continue;
        bool digits = true;
        for (size_t i = (name[0] == '-' ? 1 : 0); i < name.size(); ++i)
            digits = digits && std::isdigit(static_cast<unsigned char>(name[i]));
        if (!digits || name == "-" || name == "-0")
            continue;
        long long number = std::stoll(name);
        if (number >= rule.firstNumber && number <= rule.lastNumber)
            return &rule;
    }
    return nullptr;
}

const IssuerConfig* ServerConfig::Connection(const std::string& connectionId) const
{
    for (const IssuerConfig& c : openIdConnections)
        if (c.connectionId == connectionId)
            return &c;
    return nullptr;
}

Result<ServerConfig> ServerConfig::Load(const std::string& path)
{
    Result<std::string> text = ReadText(path);
    if (!text)
        return text.TakeError();
    size_t slash = path.find_last_of('/');
    return Parse(*text, slash == std::string::npos ? std::string(".") : path.substr(0, slash));
}

Result<ServerConfig> ServerConfig::Parse(const std::string& text, const std::string& baseFolder)
{
    try {
        return ParseJson(json::parse(text), baseFolder);
    } catch (const json::exception& e) {
        return Error{std::string("settings: ") + e.what()};
    }
}
