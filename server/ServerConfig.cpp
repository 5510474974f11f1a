// Settings file parsing; see ServerConfig.h. JSON exceptions stop here and become an error.
#include "server/ServerConfig.h"

#include "server/Cors.h"

#include <nlohmann/json.hpp>

#include <fstream>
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

Result<IssuerConfig> ParseIssuer(const json& node, const std::string& base, const std::string& where)
{
    IssuerConfig issuer;
    issuer.connectionId = node.value("connectionId", std::string());
    issuer.issuer = node.value("issuer", std::string());
    issuer.audience = node.value("audience", std::string());
    if (issuer.issuer.empty() || issuer.audience.empty())
        return Error{where + ": \"issuer\" and \"audience\" are required"};
    for (const json& k : node.value("keys", json::array())) {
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
    return config;
}
} // namespace

Aggregation ServerConfig::AggregationFor(const std::string& statistic) const
{
    auto found = aggregationByStatistic.find(statistic);
    return found == aggregationByStatistic.end() ? defaultAggregation : found->second;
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
