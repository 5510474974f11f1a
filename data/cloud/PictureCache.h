// The profile-picture cache shared by the leaderboards and the level selection's friend
// pictures: address -> texture, in memory only, emptied every 12 hours of use and whenever it
// has reached 60 pictures.
#pragma once
#include "platform/ui/UIDrawList.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

using PictureTexture = std::shared_ptr<const UITexture>;

class PictureCache {
public:
    static constexpr int maxPictures = 60;
    static constexpr std::chrono::hours lifetime{12};

    // The cached picture, or null; first empties the cache when it has expired or is full.
    static PictureTexture GetPlayerImageFromCache(const std::string& imageUrl);
    // An address already present gets the new picture.
    static void AddImageToCache(const std::string& imageUrl, PictureTexture texture);
    static size_t Count() { return cachedImages.size(); }

    // The clock the expiry reads (tests move it).
    static inline std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
    static void Reset();

private:
    static inline std::map<std::string, PictureTexture> cachedImages;
};
