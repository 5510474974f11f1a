// Picture fetching and decoding with stb_image; see WebPicture.h.
#include "data/cloud/WebPicture.h"

#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/net/Http.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <cstring>
#include <memory>

namespace WebPicture {

// Checks run from cheap to costly: byte count, then the header, then the full decode. Each refusal
// returns an Error with its reason.
Result<PictureTexture> Decode(const std::string& bytes)
{
    if (bytes.empty())
        return Error{"the picture is empty"};
    // stb_image takes the length as an int, hence the second limit.
    if (bytes.size() > maxBytes || bytes.size() > static_cast<size_t>(INT32_MAX))
        return Error{"the picture is larger than " + std::to_string(maxBytes) + " bytes"};
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int w = 0, h = 0, channels = 0;
    // Reads only the header, so a small file that declares huge sides is refused before memory for
    // its pixels is allocated.
    if (stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels) != 1)
        return Error{"not a PNG or JPEG picture"};
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
        return Error{"the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", more than " + std::to_string(maxSide) +
                     " pixels a side"};
    // The final 4 asks for RGBA whatever the file holds; channels still receives the file's own
    // count.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (pixels == nullptr)
        return Error{std::string("the picture cannot be decoded: ") + stbi_failure_reason()};
    auto texture = std::make_shared<UITexture>();
    texture->width = w;
    texture->height = h;
    texture->format = UITextureFormat::RGBA8;
    // Four bytes a pixel: 64x32 gives 8192. The pixels are copied, so stb_image's buffer can be
    // freed right after.
    texture->pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return PictureTexture(std::move(texture));
}

// A given done receives either a picture or an Error. For a refused address it runs before Fetch
// returns.
void Fetch(const std::string& url, std::function<void(Result<PictureTexture>)> done)
{
    Http::Url parsed;
    if (!Http::ParseUrl(url, parsed)) {
        Result<PictureTexture> refused = Error{"not an http(s) address: " + url};
        if (done)
            done(std::move(refused));
        return;
    }
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.timeoutSeconds = PlayFab::PlayFabSettings::Current().requestTimeoutSeconds;
    // A total timeout of 30 seconds leaves 5 for connecting; one of 3 leaves 3.
    request.connectTimeoutSeconds = std::min(request.timeoutSeconds, 5.0f);
    Http::Send(std::move(request), [done = std::move(done)](HttpResponse response) {
        if (!done)
            return;
        if (!response.reached()) {
            done(Error{response.transportError});
            return;
        }
        // Any status but 200 is an error, including other 2xx codes.
        if (response.status != 200) {
            done(Error{"HTTP " + std::to_string(response.status)});
            return;
        }
        done(Decode(response.body));
    });
}

}  // namespace WebPicture
