// The picture cache; see PictureCache.h. Its expiry time is the store's cacheTime.
#include "data/cloud/PictureCache.h"

#include "data/store/SaveManager.h"

// The expiry and size check runs before the lookup. With 60 pictures held, even a request for one
// of them empties the map, returns null and moves the expiry to 12 hours from now.
PictureTexture PictureCache::GetPlayerImageFromCache(const std::string& imageUrl)
{
    const auto current = now();
    if (SaveManager::cacheTime <= current || static_cast<int>(cachedImages.size()) >= maxPictures) {
        SaveManager::cacheTime = current + lifetime;
        cachedImages.clear();
    }
    auto it = cachedImages.find(imageUrl);
    return it == cachedImages.end() ? nullptr : it->second;
}

void PictureCache::AddImageToCache(const std::string& imageUrl, PictureTexture texture)
{
    cachedImages[imageUrl] = std::move(texture);
}

void PictureCache::Reset()
{
    // SaveManager::cacheTime keeps its value here.
    cachedImages.clear();
    now = [] { return std::chrono::system_clock::now(); };
}
