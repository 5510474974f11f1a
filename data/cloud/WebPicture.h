// Fetching a picture from an address as a texture (profile pictures, news pictures). Only
// http(s); answers larger than maxBytes or pictures larger than maxSide pixels are refused
// before or instead of decoding, so a hostile address cannot exhaust memory.
#pragma once
#include "data/cloud/PictureCache.h"
#include "platform/core/Result.h"

#include <functional>
#include <string>

namespace WebPicture {
inline constexpr size_t maxBytes = 4 * 1024 * 1024;
inline constexpr int maxSide = 2048;

// `done` runs on the main thread with the texture or the error text.
void Fetch(const std::string& url, std::function<void(Result<PictureTexture>)> done);
// Decodes PNG or JPEG bytes into an RGBA8 texture.
Result<PictureTexture> Decode(const std::string& bytes);
}  // namespace WebPicture
