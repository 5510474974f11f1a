// Reading and checking the backend settings; see CloudSettings.h.
#include "platform/cloud/CloudSettings.h"

#include "platform/net/Http.h"
#include "platform/storage/DataFolder.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#ifndef CUBEHOARD_CONTENT_DIR
// Fallback for builds that do not define the macro; the path is then relative to the working
// directory.
#define CUBEHOARD_CONTENT_DIR "content"
#endif

using nlohmann::json;

namespace {

// Gives the part before the last slash: "conf/settings.json" gives "conf" and a bare
// "settings.json" gives ".". "/settings.json" gives an empty string, which Resolve still joins
// correctly as "/" plus the file name.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// An empty path stays empty instead of becoming the folder, so an unset key file still counts as
// not configured.
std::string Resolve(const std::string& base, const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    return base + "/" + path;
}

// A missing member leaves `out` as it was, which is how later files override only what they name.
// A present null or number is an error, while a present empty string does overwrite.
Result<void> ReadString(const json& object, const char* name, std::string& out)
{
    if (!object.contains(name))
        return Ok();
    if (!object.at(name).is_string())
        return Error{std::string(name) + ": expected a string"};
    out = object.at(name).get<std::string>();
    return Ok();
}

bool IsLoopback(const std::string& host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]";
}

}  // namespace

Result<void> CloudSettings::Merge(const std::string& jsonText, const std::string& baseFolder)
{
    // The false argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    const json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return Error{"settings: expected a JSON object"};
    // All changes go to a copy that replaces *this only after validation, so each early return
    // leaves the current settings intact.
    CloudSettings next = *this;
    for (auto [name, field] : {std::pair<const char*, std::string*>{"titleId", &next.titleId},
                               {"backendUrl", &next.backendUrl},
                               {"profilePictureEndpoint", &next.profilePictureEndpoint}}) {
        if (Result<void> r = ReadString(root, name, *field); !r)
            return r;
    }
    if (root.contains("requestTimeoutSeconds")) {
        // The type test comes first because get would throw on a string. 0 is refused and 120 is
        // accepted.
        const json& t = root.at("requestTimeoutSeconds");
        if (!t.is_number() || t.get<double>() <= 0.0 || t.get<double>() > 120.0)
            return Error{"requestTimeoutSeconds: expected a number of seconds above 0 and at most 120"};
        next.requestTimeoutSeconds = t.get<float>();
    }
    if (root.contains("devIdentityIssuer")) {
        const json& d = root.at("devIdentityIssuer");
        if (!d.is_object())
            return Error{"devIdentityIssuer: expected an object"};
        DevIdentityIssuerSettings& dev = next.devIssuer;
        for (auto [name, field] : {std::pair<const char*, std::string*>{"issuer", &dev.issuer},
                                   {"audience", &dev.audience},
                                   {"keyId", &dev.keyId},
                                   {"subject", &dev.subject}}) {
            if (Result<void> r = ReadString(d, name, *field); !r)
                return Error{"devIdentityIssuer." + r.error()};
        }
        // Read into a local first, because the path must be resolved against this file's folder
        // before it is stored.
        std::string keyFile;
        if (Result<void> r = ReadString(d, "privateKeyFile", keyFile); !r)
            return Error{"devIdentityIssuer." + r.error()};
        // Without the member, the path from an earlier file stays, already resolved against that
        // file's own folder.
        if (d.contains("privateKeyFile"))
            dev.privateKeyFile = Resolve(baseFolder, keyFile);
        if (d.contains("lifetimeSeconds")) {
            // Whole numbers only, so 600.0 is refused. The range is checked as 64 bits, before the
            // value is narrowed to int.
            if (!d.at("lifetimeSeconds").is_number_integer() || d.at("lifetimeSeconds").get<int64_t>() <= 0 ||
                d.at("lifetimeSeconds").get<int64_t>() > 3600)
                return Error{"devIdentityIssuer.lifetimeSeconds: expected whole seconds from 1 to 3600"};
            dev.lifetimeSeconds = d.at("lifetimeSeconds").get<int>();
        }
    }
    // Checks the merged result, not just the members in this text, so values kept from before must
    // be valid too.
    if (Result<void> valid = next.Validate(); !valid)
        return valid;
    *this = std::move(next);
    return Ok();
}

Result<void> CloudSettings::MergeFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return Error{path + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    // Relative key paths follow the settings file that names them, not the working directory.
    Result<void> merged = Merge(text.str(), FolderOf(path));
    if (!merged)
        return Error{path + ": " + merged.error()};
    return Ok();
}

Result<void> CloudSettings::ApplyArguments(const std::vector<std::string>& args)
{
    // Arguments are applied in order to a copy: a settings file overrides options before it and is
    // overridden by options after it. One bad argument discards them all.
    CloudSettings next = *this;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--title-id" && a != "--backend-url" && a != "--cloud-settings")
            continue;
        if (i + 1 >= args.size())
            return Error{a + " needs a value"};
        // Advancing i here consumes the value, so it is not examined as an option itself, even if
        // it starts with dashes.
        const std::string& value = args[++i];
        if (a == "--title-id")
            next.titleId = value;
        else if (a == "--backend-url")
            next.backendUrl = value;
        else if (Result<void> r = next.MergeFile(value); !r)
            return r;
    }
    if (Result<void> valid = next.Validate(); !valid)
        return valid;
    *this = std::move(next);
    return Ok();
}

Result<void> CloudSettings::Validate() const
{
    // The title id becomes the leftmost label of the service's host name.
    if (titleId.empty() || titleId.size() > 32)
        return Error{"titleId: expected 1 to 32 letters and digits"};
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char c : titleId)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return Error{"titleId: expected 1 to 32 letters and digits, got \"" + titleId + "\""};
    // Empty is valid and selects the address BaseUrl builds from the title id.
    if (!backendUrl.empty()) {
        Http::Url url;
        if (!Http::ParseUrl(backendUrl, url) || (url.path != "/" && !url.path.empty()))
            return Error{"backendUrl: expected http(s)://host[:port] without a path, got \"" + backendUrl + "\""};
        if (url.scheme == "http" && !IsLoopback(url.host))
            return Error{"backendUrl: plain http is only allowed to this machine (127.0.0.1); use https"};
    }
    if (!profilePictureEndpoint.empty()) {
        Http::Url url;
        if (!Http::ParseUrl(profilePictureEndpoint, url))
            return Error{"profilePictureEndpoint: expected an http(s) address"};
    }
    return Ok();
}

std::string CloudSettings::BaseUrl() const
{
    if (backendUrl.empty())
        return "https://" + titleId + ".playfabapi.com";
    std::string url = backendUrl;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

std::string CloudSettings::DefaultFile()
{
    // A variable that is set but empty counts as unset; otherwise the path would become
    // "/settings.json".
    if (const char* env = std::getenv("CUBEHOARD_CONTENT_DIR"); env != nullptr && *env != '\0')
        return std::string(env) + "/settings.json";
    return std::string(CUBEHOARD_CONTENT_DIR) + "/settings.json";
}

Result<CloudSettings> CloudSettings::Load()
{
    CloudSettings settings;
    // The game's own file is required: if it cannot be read or is invalid, loading fails.
    if (Result<void> r = settings.MergeFile(DefaultFile()); !r)
        return r.TakeError();
    const std::string local = DataFolder::Path() + "/settings.json";
    // The stream only tests whether the file can be opened. An absent local file is skipped, but
    // one that opens and holds bad settings fails the whole load.
    if (std::ifstream(local).good())
        if (Result<void> r = settings.MergeFile(local); !r)
            return r.TakeError();
    return settings;
}
