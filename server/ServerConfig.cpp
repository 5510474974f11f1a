// Settings file parsing; see ServerConfig.h. JSON exceptions stop here and become an error.
#include "server/ServerConfig.h"

#include "server/Cors.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <sstream>

using nlohmann::json;

namespace {
// Returns the whole file as raw bytes, or an error naming the path. Load uses it for the settings
// and ParseKey for "pemFile".
Result<std::string> ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error{"cannot read " + path};
    std::ostringstream text;
    // An empty file inserts nothing, which only sets the failbit of the string stream; the result
    // is then an empty string, not an error, and the caller has to refuse it. For the settings,
    // json::parse does so.
    text << in.rdbuf();
    return text.str();
}

// Makes a path from the settings relative to the settings' folder instead of the process's working
// directory. With base "conf", "keys/a.pem" becomes "conf/keys/a.pem", while "/keys/a.pem" stays
// as it is. An empty path also stays empty, so "not set" does not turn into the base folder
// itself.
std::string Resolve(const std::string& base, const std::string& path)
{
    if (path.empty() || path[0] == '/' || base.empty())
        return path;
    return base + "/" + path;
}

// The match is exact, including case: "max" is refused, not read as Max.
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

// One JSON object of the settings, read through the keys the server asks for: whatever is left
// unasked at the end is a misspelled or unknown key, a mistake to hear about at start rather than
// a setting silently left at its default. The parsing below is the only list of keys.
class Section {
public:
    // Keeps a reference to the node, not a copy, so the JSON must outlive the Section and every
    // pointer that Find hands out.
    Section(const json& node, std::string where) : node_(node), where_(std::move(where)) {}

    // The fallback is for an absent key only. A key that is present with the wrong type, such as
    // "threads": "16", makes value() throw a JSON exception, which ServerConfig::Parse turns into
    // an error.
    template <typename T>
    T Get(const char* key, T fallback)
    {
        asked_.push_back(key);
        return node_.value(key, fallback);
    }
    // The key's value, or nullptr when it is absent.
    const json* Find(const char* key)
    {
        // Recorded as asked even when absent, which is harmless: Unknown walks the keys of the
        // file, not this list. A key present with the value null is not absent; it yields a
        // pointer to a null node, so "google": null fails later in CheckObject.
        asked_.push_back(key);
        auto found = node_.find(key);
        return found == node_.end() ? nullptr : &*found;
    }
    // Keys the file may carry that the server has no use for (a JWK's "alg" and "use").
    void Allow(std::initializer_list<const char*> keys) { asked_.insert(asked_.end(), keys.begin(), keys.end()); }
    // The dotted path shown in errors: "clientId" inside "google" reads google.clientId, and a key
    // of the root, whose where_ is empty, stands alone.
    std::string Name(const std::string& key) const { return where_.empty() ? key : where_ + "." + key; }

    // Call after the reading: an error naming the first key nobody asked for.
    Result<void> Unknown() const
    {
        // Any key read by Get or Find after this check would be reported as unknown, so a new
        // setting has to be read before the call to Unknown.
        for (const auto& [key, value] : node_.items())
            if (std::find(asked_.begin(), asked_.end(), key) == asked_.end())
                return Error{"unknown setting \"" + Name(key) + "\""};
        return {};
    }

    // A section must be an object before it is read.
    static Result<void> CheckObject(const json& node, const std::string& where)
    {
        // Done before a Section reads the node, because value() throws on anything but an object,
        // and that message would not say which section is wrong. The root passes an empty name and
        // is called "the settings".
        if (!node.is_object())
            return Error{(where.empty() ? std::string("the settings") : where) + " must be a JSON object"};
        return {};
    }

private:
    const json& node_;
    std::string where_;
    std::vector<std::string> asked_;
};

// Reads every key first, then reports unknown ones, then checks ranges, so a misspelled name is
// reported ahead of a bad value. The other section parsers keep the same order.
Result<HttpLimits> ParseHttp(const json& node)
{
    if (Result<void> object = Section::CheckObject(node, "http"); !object)
        return object.TakeError();
    Section in(node, "http");
    HttpLimits http;
    // The field's own default from ServerConfig.h is passed as the fallback, so defaults are
    // written down in one place and an absent key changes nothing.
    http.maxBodyBytes = in.Get("maxBodyBytes", http.maxBodyBytes);
    http.maxHeaderBytes = in.Get("maxHeaderBytes", http.maxHeaderBytes);
    http.headerSeconds = in.Get("headerSeconds", http.headerSeconds);
    http.bodySeconds = in.Get("bodySeconds", http.bodySeconds);
    http.writeSeconds = in.Get("writeSeconds", http.writeSeconds);
    http.maxConnections = in.Get("maxConnections", http.maxConnections);
    http.maxConnectionsPerAddress = in.Get("maxConnectionsPerAddress", http.maxConnectionsPerAddress);
    http.drainSeconds = in.Get("drainSeconds", http.drainSeconds);
    http.threads = in.Get("threads", http.threads);
    for (const json& proxy : in.Get("trustedProxies", json::array()))
        http.trustedProxies.push_back(proxy.get<std::string>());
    http.publicBaseUrl = in.Get("publicBaseUrl", std::string());
    if (Result<void> known = in.Unknown(); !known)
        return known.TakeError();
    while (!http.publicBaseUrl.empty() && http.publicBaseUrl.back() == '/')
        http.publicBaseUrl.pop_back();
    if (!http.publicBaseUrl.empty() && http.publicBaseUrl.rfind("http://", 0) != 0 &&
        http.publicBaseUrl.rfind("https://", 0) != 0)
        return Error{"http.publicBaseUrl must start with http:// or https://"};
    // drainSeconds alone may be 0, meaning no wait for requests under way; the other limits here
    // need a positive value, and the two byte limits at least 1024.
    if (http.maxBodyBytes < 1024 || http.maxHeaderBytes < 1024 || http.headerSeconds < 1 || http.bodySeconds < 1 ||
        http.writeSeconds < 1 || http.maxConnections < 1 || http.maxConnectionsPerAddress < 1 || http.drainSeconds < 0 ||
        http.threads < 1 || http.threads > 256)
        return Error{"http: a limit is out of range"};
    return http;
}

Result<ServiceLimits> ParseLimits(const json& node)
{
    if (Result<void> object = Section::CheckObject(node, "limits"); !object)
        return object.TakeError();
    Section in(node, "limits");
    ServiceLimits limits;
    limits.playerRequestsPerSecond = in.Get("playerRequestsPerSecond", limits.playerRequestsPerSecond);
    limits.playerBurst = in.Get("playerBurst", limits.playerBurst);
    limits.addressRequestsPerSecond = in.Get("addressRequestsPerSecond", limits.addressRequestsPerSecond);
    limits.addressBurst = in.Get("addressBurst", limits.addressBurst);
    limits.loginsPerAddressPerMinute = in.Get("loginsPerAddressPerMinute", limits.loginsPerAddressPerMinute);
    limits.accountsPerAddressPerHour = in.Get("accountsPerAddressPerHour", limits.accountsPerAddressPerHour);
    limits.dataBytesPerPlayer = in.Get("dataBytesPerPlayer", limits.dataBytesPerPlayer);
    limits.minimumDeviceIdLength = in.Get("minimumDeviceIdLength", limits.minimumDeviceIdLength);
    if (Result<void> known = in.Unknown(); !known)
        return known.TakeError();
    // Rates may be fractions, such as 0.5 a second, as long as they are above zero, while a burst
    // has to cover at least one whole request.
    if (limits.playerRequestsPerSecond <= 0 || limits.playerBurst < 1 || limits.addressRequestsPerSecond <= 0 ||
        limits.addressBurst < 1 || limits.loginsPerAddressPerMinute <= 0 || limits.accountsPerAddressPerHour <= 0 ||
        limits.minimumDeviceIdLength < 1 || limits.minimumDeviceIdLength > 100)
        return Error{"limits: a limit is out of range"};
    return limits;
}

// "statistics": {"NAME": {"min": A, "max": B}, "101..520": {...}}
Result<std::vector<StatisticRule>> ParseStatistics(const json& node)
{
    // Turns each key into one rule, either for a plain name or for a range of integer names. Rules
    // come out in the key order of the JSON object, which the library sorts, not in the order of
    // the file; StatisticFor takes the first match in that order.
    if (!node.is_object())
        return Error{"statistics must be a JSON object of names"};
    std::vector<StatisticRule> rules;
    for (const auto& [name, range] : node.items()) {
        if (Result<void> object = Section::CheckObject(range, "statistics." + name); !object)
            return object.TakeError();
        Section in(range, "statistics." + name);
        StatisticRule rule;
        rule.name = name;
        rule.minValue = in.Get("min", rule.minValue);
        rule.maxValue = in.Get("max", rule.maxValue);
        if (Result<void> known = in.Unknown(); !known)
            return known.TakeError();
        // Any ".." makes the key a range, so a plain name cannot contain it: "a..b" is refused
        // because its ends are not numbers.
        size_t dots = name.find("..");
        if (dots != std::string::npos) {
            try {
                size_t used = 0;
                // stoll stops at the first character it cannot use and reports how many it took,
                // so both counts are compared with the full length. In "101..520" dots is 3, the
                // first call takes 3 characters, and the second takes 3 of the 8 - 3 - 2 = 3 left.
                // "10x..20" takes 2 where dots is 3 and is refused.
                rule.firstNumber = std::stoll(name.substr(0, dots), &used);
                // Saved now because the second stoll overwrites used.
                bool firstWhole = used == dots;
                rule.lastNumber = std::stoll(name.substr(dots + 2), &used);
                // A backwards range must be refused: lastNumber below firstNumber is how
                // StatisticFor recognises a rule for a plain name.
                if (!firstWhole || used != name.size() - dots - 2 || rule.lastNumber < rule.firstNumber)
                    return Error{"statistics: \"" + name + "\" is not a range FIRST..LAST"};
            } catch (const std::exception&) {
                // stoll throws when an end has no digits, as in "..5", or does not fit a long
                // long. These are not JSON exceptions, so the handler in Parse would not catch
                // them.
                return Error{"statistics: \"" + name + "\" is not a range FIRST..LAST"};
            }
        } else if (name.empty() || name.size() > 128) {
            // The length is counted in bytes, so a name with non-ASCII letters reaches the limit
            // sooner. The rule keeps its default numbers, 0 and -1, which mark it as a plain name.
            return Error{"statistics: a name has 1 to 128 characters"};
        }
        // The values are held as long long so that one outside 32 bits can be seen and refused
        // here. The lowest one is written as -2147483647 - 1, the same way as the default in
        // StatisticRule.
        if (rule.minValue > rule.maxValue || rule.minValue < -2147483647LL - 1 || rule.maxValue > 2147483647LL)
            return Error{"statistics." + name + ": \"min\" and \"max\" must be 32-bit values, min <= max"};
        rules.push_back(rule);
    }
    return rules;
}

// Fills a KeySource from exactly one form. "pem" wins over "pemFile", and both win over the JWK
// numbers, which are cleared so that no key carries two forms.
Result<KeySource> ParseKey(const json& node, const std::string& base, const std::string& where)
{
    if (Result<void> object = Section::CheckObject(node, where); !object)
        return object.TakeError();
    Section in(node, where);
    // A JWK pasted in whole brings these along; they are accepted without being read. Other extra
    // members are still refused by Unknown.
    in.Allow({"alg", "use"});
    KeySource key;
    key.kid = in.Get("kid", std::string());
    const json* pem = in.Find("pem");
    const json* pemFile = in.Find("pemFile");
    std::string type = in.Get("kty", std::string());
    key.modulus = in.Get("n", std::string());
    key.exponent = in.Get("e", std::string());
    if (Result<void> known = in.Unknown(); !known)
        return known.TakeError();
    if (pem) {
        key.pem = pem->get<std::string>();
        key.modulus.clear();
        key.exponent.clear();
    } else if (pemFile) {
        // A relative "pemFile" is taken from the settings' folder. The read error gets the
        // section's name in front, so the message tells which key pointed at the file.
        Result<std::string> text = ReadText(Resolve(base, pemFile->get<std::string>()));
        if (!text)
            return Error{where + ": " + text.error()};
        key.pem = *text;
        key.modulus.clear();
        key.exponent.clear();
    } else if (type == "RSA") {
        if (key.modulus.empty() || key.exponent.empty())
            return Error{where + ": an RSA JWK needs \"n\" and \"e\""};
    } else {
        return Error{where + ": a key needs \"pem\", \"pemFile\" or an RSA JWK"};
    }
    return key;
}

// Shared by the OpenID connections and Google's id_token. connectionId is left unchecked here
// because only the connections need one; ParseJson requires it for them.
Result<IssuerConfig> ParseIssuer(const json& node, const std::string& base, const std::string& where)
{
    if (Result<void> object = Section::CheckObject(node, where); !object)
        return object.TakeError();
    Section in(node, where);
    IssuerConfig issuer;
    issuer.connectionId = in.Get("connectionId", std::string());
    issuer.issuer = in.Get("issuer", std::string());
    issuer.audience = in.Get("audience", std::string());
    json keys = in.Get("keys", json::array());
    if (Result<void> known = in.Unknown(); !known)
        return known.TakeError();
    if (issuer.issuer.empty() || issuer.audience.empty())
        return Error{where + ": \"issuer\" and \"audience\" are required"};
    for (const json& k : keys) {
        Result<KeySource> key = ParseKey(k, base, where + ".keys");
        if (!key)
            return key.TakeError();
        issuer.keys.push_back(*key);
    }
    // Without a key no token of this issuer could be verified, so an empty or absent list is an
    // error at start.
    if (issuer.keys.empty())
        return Error{where + ": at least one key is required"};
    return issuer;
}

Result<GoogleConfig> ParseGoogle(const json& node, const std::string& base)
{
    if (Result<void> object = Section::CheckObject(node, "google"); !object)
        return object.TakeError();
    Section in(node, "google");
    GoogleConfig google;
    google.enabled = in.Get("enabled", false);
    google.clientId = in.Get("clientId", std::string());
    google.clientSecret = in.Get("clientSecret", std::string());
    google.redirectUri = in.Get("redirectUri", std::string());
    google.tokenEndpoint = in.Get("tokenEndpoint", google.tokenEndpoint);
    // Only located here. While sign-in is off, the content of "idToken" is not looked at, though
    // an unknown key directly in "google" is still refused.
    const json* idToken = in.Find("idToken");
    if (Result<void> known = in.Unknown(); !known)
        return known.TakeError();
    // A switched-off sign-in may keep its half-filled settings; only an enabled one must be whole.
    if (!google.enabled)
        return google;
    if (google.clientId.empty() || google.clientSecret.empty() || !idToken)
        return Error{"google: \"clientId\", \"clientSecret\" and \"idToken\" are required when enabled"};
    Result<IssuerConfig> issuer = ParseIssuer(*idToken, base, "google.idToken");
    if (!issuer)
        return issuer.TakeError();
    google.idToken = *issuer;
    return google;
}

// Reads all root keys, checks for unknown ones, and only then goes into the sections. The pointers
// from Find lead into root, which Parse keeps alive until this returns; everything put into config
// is a copy.
Result<ServerConfig> ParseJson(const json& root, const std::string& base)
{
    if (Result<void> object = Section::CheckObject(root, ""); !object)
        return object.TakeError();
    Section in(root, "");
    ServerConfig config;
    config.ticketLifetimeSeconds = in.Get("ticketLifetimeSeconds", config.ticketLifetimeSeconds);
    config.clockSkewSeconds = in.Get("clockSkewSeconds", config.clockSkewSeconds);
    json connections = in.Get("openIdConnections", json::array());
    const json* google = in.Find("google");
    const json* contentFolder = in.Find("contentFolder");
    config.contentUrlLifetimeSeconds = in.Get("contentUrlLifetimeSeconds", config.contentUrlLifetimeSeconds);
    // The default is repeated here as a literal instead of taken from config, so a change in
    // ServerConfig.h has to be made here too.
    config.clientMayPostStatistics = in.Get("clientMayPostStatistics", true);
    json aggregations = in.Get("statisticAggregation", json::object());
    json origins = in.Get("corsOrigins", json::array());
    const json* http = in.Find("http");
    const json* limits = in.Find("limits");
    const json* statistics = in.Find("statistics");
    config.secret = in.Get("secret", std::string());
    const json* secretFile = in.Find("secretFile");
    config.contentLinkKey = in.Get("contentLinkKey", std::string());
    if (Result<void> known = in.Unknown(); !known)
        return known.TakeError();

    if (config.ticketLifetimeSeconds < 1 || config.clockSkewSeconds < 0)
        return Error{"\"ticketLifetimeSeconds\" must be at least 1 and \"clockSkewSeconds\" not negative"};
    for (const json& node : connections) {
        Result<IssuerConfig> issuer = ParseIssuer(node, base, "openIdConnections");
        if (!issuer)
            return issuer.TakeError();
        // Connection finds an issuer by this id alone, so an entry without one could not be told
        // apart.
        if (issuer->connectionId.empty())
            return Error{"openIdConnections: \"connectionId\" is required"};
        config.openIdConnections.push_back(*issuer);
    }
    if (google) {
        Result<GoogleConfig> parsed = ParseGoogle(*google, base);
        if (!parsed)
            return parsed.TakeError();
        config.google = *parsed;
    }
    if (contentFolder)
        config.contentFolder = Resolve(base, contentFolder->get<std::string>());
    for (const auto& [name, method] : aggregations.items()) {
        Result<Aggregation> aggregation = ParseAggregation(method.get<std::string>());
        if (!aggregation)
            return aggregation.TakeError();
        // "*" sets the aggregation of every statistic without an entry of its own. With {"*":
        // "Max", "Kills": "Sum"}, AggregationFor gives Sum for "Kills" and Max for the rest.
        if (name == "*")
            config.defaultAggregation = *aggregation;
        else
            config.aggregationByStatistic[name] = *aggregation;
    }
    for (const json& origin : origins) {
        std::string text = origin.get<std::string>();
        if (Result<void> valid = Cors::CheckOrigin(text); !valid)
            return valid.TakeError();
        config.corsOrigins.push_back(text);
    }
    // An absent section leaves the defaults of ServerConfig.h in place; a present one is parsed in
    // full and replaces them as a whole.
    if (http) {
        Result<HttpLimits> parsed = ParseHttp(*http);
        if (!parsed)
            return parsed.TakeError();
        config.http = *parsed;
    }
    if (limits) {
        Result<ServiceLimits> parsed = ParseLimits(*limits);
        if (!parsed)
            return parsed.TakeError();
        config.limits = *parsed;
    }
    if (statistics) {
        Result<std::vector<StatisticRule>> rules = ParseStatistics(*statistics);
        if (!rules)
            return rules.TakeError();
        config.statistics = *rules;
    }
    if (secretFile)
        config.secretFile = Resolve(base, secretFile->get<std::string>());
    // Empty is allowed and means not set: LoadSecret then turns to a secret file. A value that is
    // set but too short stops the start.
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

// The first matching rule wins, and ranges and plain names share one list. "101..520" sorts before
// "105", so "105" gets the range's bounds even if it has its own entry. An empty list gives
// nullptr for every name; the caller has to look at statistics itself to tell that case apart.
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
        // A lone "-" gets through the loop with no character checked, and stoll would throw on it;
        // "-0" would be a second name for 0.
        if (!digits || name == "-" || name == "-0")
            continue;
        long long number = std::stoll(name);
        if (number >= rule.firstNumber && number <= rule.lastNumber)
            return &rule;
    }
    return nullptr;
}

// The pointer leads into openIdConnections and holds only while that vector is unchanged. If an id
// occurs twice, the first entry is returned.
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
    // The folder of the settings file becomes the base for relative paths: "conf/server.json"
    // gives "conf", and a bare "server.json" gives ".".
    size_t slash = path.find_last_of('/');
    return Parse(*text, slash == std::string::npos ? std::string(".") : path.substr(0, slash));
}

Result<ServerConfig> ServerConfig::Parse(const std::string& text, const std::string& baseFolder)
{
    try {
        // Syntax errors and wrong value types both arrive as json::exception, so this one handler
        // serves every get and value call in the parsers above.
        return ParseJson(json::parse(text), baseFolder);
    } catch (const json::exception& e) {
        return Error{std::string("settings: ") + e.what()};
    }
}
