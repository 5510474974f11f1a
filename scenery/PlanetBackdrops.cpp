// Painting the planets' backgrounds; see the header.
#include "scenery/PlanetBackdrops.h"

#include "scenery/models/Models.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Computes RGBA pictures pixel by pixel and hands them out as shared read-only textures. Picture
// paints a planet's sky from its palette on first request and caches it, while Shade and Comet
// each build one texture on their first call and return the same one afterwards. Colour values
// pass through Byte, which clamps to 0..1 before rounding, so formulas may overshoot 1 without
// wrapping round.
uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A small fixed hash, so every run paints the same stars.
float Hash(int x, int y, int planet)
{
    // The casts to unsigned matter: these products overflow, which is well defined only for
    // unsigned numbers.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(planet) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps the low 16 bits, giving a value from 0 to 1 with both ends possible.
    return float((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

std::shared_ptr<const UITexture> Paint(int planet)
{
    const Models::Palette& p = Models::PlanetPalette(planet);
    auto tex = std::make_shared<UITexture>();
    tex->width = PlanetBackdrops::width;
    tex->height = PlanetBackdrops::height;
    tex->pixels.resize(size_t(tex->width) * size_t(tex->height) * 4);
    for (int y = 0; y < tex->height; ++y) {
        // Dividing by height - 1 makes the last row exactly 1; the size must therefore be at least
        // 2 each way.
        const float v = float(y) / float(tex->height - 1);  // 0 top, 1 bottom
        for (int x = 0; x < tex->width; ++x) {
            const float u = float(x) / float(tex->width - 1);
            // The smoothed v flattens the gradient at both ends: v = 0.25 gives a blend of about
            // 0.16.
            Color c = Color::Lerp(p.skyTop, p.skyBottom, v * v * (3.0f - 2.0f * v));
            float glow = 0.0f;
            switch (p.sky) {
            // About 0.8% of the pixels pass the threshold; the second hash, with x and y swapped,
            // varies their strength from 0.6 to 1.
            case SkyStyle::Stars: glow = Hash(x, y, planet) > 0.992f ? 0.6f + 0.4f * Hash(y, x, planet) : 0.0f; break;
            case SkyStyle::Aurora:
                // Only the wave's crests above 0.4 show, at most 0.35 * 0.6 = 0.21 at the top and
                // fading to nothing at the bottom.
                glow = 0.35f * std::max(0.0f, std::sin(u * 6.0f + v * 9.0f) - 0.4f) * (1.0f - v);
                glow += Hash(x, y, planet) > 0.995f ? 0.5f : 0.0f;
                break;
            case SkyStyle::Haze: glow = 0.18f * (0.5f + 0.5f * std::sin(v * 14.0f + u * 3.0f)) * v; break;
            case SkyStyle::Embers: glow = Hash(x, y, planet) > 0.994f ? 0.8f * v : 0.0f; break;
            // The glow is centred low in the picture and ends about 0.45 from its centre, measured
            // in fractions of width and height.
            case SkyStyle::Dusk: glow = 0.45f * std::max(0.0f, 1.0f - std::hypot(u - 0.5f, v - 0.8f) * 2.2f); break;
            }
            c = Color::Lerp(c, p.skyAccent, glow);
            uint8_t* px = &tex->pixels[(size_t(y) * size_t(tex->width) + size_t(x)) * 4];
            px[0] = Byte(c.r);
            px[1] = Byte(c.g);
            px[2] = Byte(c.b);
            px[3] = 255;
        }
    }
    return tex;
}
}  // namespace

namespace PlanetBackdrops {
std::shared_ptr<const UITexture> Picture(int planet)
{
    static std::array<std::shared_ptr<const UITexture>, 5> cache;
    // Out-of-range planets take the nearest picture: 0 gives planet 1 and 9 gives planet 5.
    const int index = std::clamp(planet, 1, 5) - 1;
    if (!cache[size_t(index)])
        cache[size_t(index)] = Paint(index + 1);
    return cache[size_t(index)];
}

std::shared_ptr<const UITexture> Shade()
{
    static const std::shared_ptr<const UITexture> shared = [] {
        auto tex = std::make_shared<UITexture>();
        // One column is enough, as the shade varies only with height.
        tex->width = 1;
        tex->height = 128;
        tex->pixels.resize(size_t(tex->height) * 4);
        for (int y = 0; y < tex->height; ++y) {
            const float v = float(y) / float(tex->height - 1);  // 0 top, 1 bottom
            // The title band at the top, the bottom bar's band below; smooth ends, no edge.
            const float top = std::clamp(1.0f - v / 0.22f, 0.0f, 1.0f);
            const float bottom = std::clamp((v - 0.72f) / 0.28f, 0.0f, 1.0f);
            // Squaring softens each band's inner end. At v = 0.11 top is 0.5, so alpha is about
            // 0.14; between 0.22 and 0.72 it is 0.
            const float a = 0.55f * top * top + 0.6f * bottom * bottom;
            uint8_t* px = &tex->pixels[size_t(y) * 4];
            px[0] = Byte(0.02f);
            px[1] = Byte(0.03f);
            px[2] = Byte(0.08f);
            px[3] = Byte(a);
        }
        return std::shared_ptr<const UITexture>(tex);
    }();
    return shared;
}

std::shared_ptr<const UITexture> Comet()
{
    static const std::shared_ptr<const UITexture> shared = [] {
        auto tex = std::make_shared<UITexture>();
        tex->width = 96;
        tex->height = 16;
        tex->pixels.resize(size_t(tex->width) * size_t(tex->height) * 4);
        // Row 7.5 is the middle of rows 0 to 15, so the comet is symmetric above and below.
        const float headX = 8.0f, headY = 7.5f;
        for (int y = 0; y < tex->height; ++y)
            for (int x = 0; x < tex->width; ++x) {
                const float dx = float(x) - headX, dy = float(y) - headY;
                const float head = std::clamp(1.0f - std::hypot(dx, dy) / 6.0f, 0.0f, 1.0f);
                // The tail thins and fades as it leaves the head.
                const float along = std::clamp(dx / float(tex->width - headX), 0.0f, 1.0f);
                // The added 0.5 keeps the divisor below from reaching zero at the tail's end.
                const float halfWidth = 4.0f * (1.0f - along) + 0.5f;
                const float across = std::clamp(1.0f - std::fabs(dy) / halfWidth, 0.0f, 1.0f);
                // Halfway along, at dx = 44 and dy = 0.5, halfWidth is 2.5 and across 0.8, so tail
                // is 0.8 * 0.25 * 0.7 = 0.14.
                const float tail = dx > 0.0f ? across * (1.0f - along) * (1.0f - along) * 0.7f : 0.0f;
                // The factor 1.6 pushes the centre past 1, which Byte cuts to a solid core. Taking
                // the larger value avoids a bright seam where head and tail overlap.
                const float a = std::max(head * head * 1.6f, tail);
                uint8_t* px = &tex->pixels[(size_t(y) * size_t(tex->width) + size_t(x)) * 4];
                // White at the head, a cool blue along the tail.
                const float warm = std::clamp(head * 2.0f, 0.0f, 1.0f);
                px[0] = Byte(0.75f + 0.25f * warm);
                px[1] = Byte(0.85f + 0.15f * warm);
                px[2] = Byte(1.0f);
                px[3] = Byte(a);
            }
        return std::shared_ptr<const UITexture>(tex);
    }();
    return shared;
}
}  // namespace PlanetBackdrops
