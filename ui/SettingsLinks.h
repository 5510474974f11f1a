// SettingsLinks: the addresses the settings page opens in the system browser — privacy policy,
// terms of service and the game's Instagram, Twitter and Facebook pages. Settings, not code:
// content/settings/links.json replaces the defaults.
#pragma once
#include "platform/core/Result.h"

#include <string>

struct SettingsLinks {
    std::string privacy = "https://cubehoard.example/privacy";
    std::string terms = "https://cubehoard.example/terms";
    std::string instagram = "https://www.instagram.com/cubehoard";
    std::string twitter = "https://twitter.com/cubehoard";
    std::string facebook = "https://www.facebook.com/cubehoard";

    // The links in effect.
    static SettingsLinks& Current();
    // Reads {"privacy": ..., "terms": ..., "instagram": ..., "twitter": ..., "facebook": ...};
    // keys left out keep their values. Only http(s) addresses are taken.
    static Result<SettingsLinks> Load(const std::string& path, const SettingsLinks& base);
};
