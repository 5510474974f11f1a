// The settings page's link addresses.
#include "ui/SettingsLinks.h"

#include <nlohmann/json.hpp>

#include <fstream>

// Keeps one shared set of link addresses and builds replacement sets from a JSON file. Load works
// on a copy of the base and returns either the complete result or an error, so a rejected file
// changes nothing; putting a result into effect is left to the caller, through Current().
SettingsLinks& SettingsLinks::Current()
{
    static SettingsLinks links;
    return links;
}

Result<SettingsLinks> SettingsLinks::Load(const std::string& path, const SettingsLinks& base)
{
    std::ifstream in(path);
    if (!in)
        return Error{path + ": cannot be read"};
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check reports as an error.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return Error{path + ": not a JSON object"};
    SettingsLinks links = base;
    const std::pair<const char*, std::string*> keys[] = {{"privacy", &links.privacy},
                                                         {"terms", &links.terms},
                                                         {"instagram", &links.instagram},
                                                         {"twitter", &links.twitter},
                                                         {"facebook", &links.facebook}};
    for (const auto& [key, field] : keys) {
        if (!j.contains(key))
            continue;
        const nlohmann::json& v = j[key];
        if (!v.is_string())
            return Error{path + ": \"" + key + "\" must be a string"};
        const std::string url = v.get<std::string>();
        if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
            return Error{path + ": \"" + key + "\" must be an http(s) address, not \"" + url + "\""};
        *field = url;
    }
    return links;
}
