// Font: loading with stb_truetype and packing glyphs on shelves of one A8 atlas.
#include "platform/ui/Font.h"

#include "platform/core/Log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#ifndef CUBEHOARD_DATA_DIR
// Fallback when the build does not define the directory; being relative, it is resolved against
// the working directory.
#define CUBEHOARD_DATA_DIR "data"
#endif

namespace {
// Font files store numbers big-endian. The caller must make sure that four bytes exist from `at`.
uint32_t ReadU32(const std::vector<uint8_t>& d, size_t at)
{
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | uint32_t(d[at + 3]);
}

// stb_truetype trusts the file's offsets; check that the header and every table it names lie
// inside the data before handing it over.
bool LooksLikeFont(const std::vector<uint8_t>& d)
{
    if (d.size() < 12)
        return false;
    const uint32_t tag = ReadU32(d, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */)
        return false;
    const size_t tables = size_t(d[4]) << 8 | d[5];
    // The table directory starts at byte 12 with 16 bytes per table, so 10 tables need at least
    // 172 bytes. This check also keeps the reads in the loop below inside the data.
    if (tables == 0 || 12 + tables * 16 > d.size())
        return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + i * 16;
        // Held in 64 bits so that the sum of two large 32-bit values cannot wrap round and pass
        // the test.
        const uint64_t offset = ReadU32(d, entry + 8);
        const uint64_t length = ReadU32(d, entry + 12);
        if (offset + length > d.size())
            return false;
    }
    return true;
}
}  // namespace

// stbtt_fontinfo keeps a pointer into the font bytes instead of copying them, so `data` must live
// as long as `info` and must not be resized or replaced after stbtt_InitFont.
struct Font::Impl {
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
    float emScale = 0.0f;  // font units to em
};

namespace {
// Weak pointers let BeginFrameAll reach the loaded fonts without keeping them alive; expired
// entries are dropped there.
std::vector<std::weak_ptr<Font>>& LiveFonts()
{
    static std::vector<std::weak_ptr<Font>> fonts;
    return fonts;
}
}  // namespace

Font::~Font() = default;

void Font::BeginFrameAll()
{
    auto& fonts = LiveFonts();
    std::erase_if(fonts, [](const std::weak_ptr<Font>& f) { return f.expired(); });
    for (const auto& weak : fonts)
        if (auto f = weak.lock())
            f->BeginFrame();
}

Result<std::shared_ptr<Font>> Font::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error{"font: cannot open " + path};
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromMemory(std::move(data), path);
}

// Takes over the bytes, checks them, reads the metrics and sets up an empty atlas. Glyphs are
// drawn later, on demand, by GetGlyph.
Result<std::shared_ptr<Font>> Font::FromMemory(std::vector<uint8_t> data, std::string name)
{
    std::shared_ptr<Font> font(new Font());
    font->impl = std::make_unique<Impl>();
    font->impl->data = std::move(data);
    font->fontName = std::move(name);
    auto& impl = *font->impl;
    if (!LooksLikeFont(impl.data))
        return Error{"font: " + font->fontName + " is not a TrueType font"};
    const int offset = stbtt_GetFontOffsetForIndex(impl.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl.info, impl.data.data(), offset))
        return Error{"font: " + font->fontName + " is not a TrueType font"};
    // Metrics are kept as fractions of the em, independent of text size: with 1000 units per em,
    // an ascent of 800 becomes 0.8.
    impl.emScale = stbtt_ScaleForMappingEmToPixels(&impl.info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &gap);
    font->ascentEm = float(ascent) * impl.emScale;
    font->descentEm = float(descent) * impl.emScale;
    font->lineGapEm = float(gap) * impl.emScale;
    font->atlasTexture = std::make_shared<UITexture>();
    font->atlasTexture->width = font->atlasSize;
    font->atlasTexture->height = font->atlasSize;
    font->atlasTexture->format = UITextureFormat::A8;
    font->atlasTexture->pixels.assign(size_t(font->atlasSize) * size_t(font->atlasSize), 0);
    // Registered only once loading has succeeded, so BeginFrameAll never meets a half-built font.
    LiveFonts().push_back(font);
    return font;
}

std::string Font::DefaultPath() { return std::string(CUBEHOARD_DATA_DIR) + "/fonts/Quicksand-Bold.ttf"; }

// Tries to load once per run and remembers the outcome. After a failure each call returns null,
// without touching the disk or logging again.
std::shared_ptr<Font> Font::Default()
{
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        for (const std::string& path : {DefaultPath(), std::string("data/fonts/Quicksand-Bold.ttf")}) {
            auto loaded = Load(path);
            if (loaded) {
                font = std::move(loaded.value());
                break;
            }
        }
        if (font == nullptr)
            Log::Warning("font: the interface font is missing (" + DefaultPath() +
                         "); install fonts-quicksand and re-run CMake. Texts will not show.");
    }
    return font;
}

// In ems, like the kerning below; multiply by the text size to get pixels.
float Font::Advance(uint32_t codepoint) const
{
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&impl->info, int(codepoint), &advance, &bearing);
    return float(advance) * impl->emScale;
}

float Font::Kerning(uint32_t a, uint32_t b) const
{
    return float(stbtt_GetCodepointKernAdvance(&impl->info, int(a), int(b))) * impl->emScale;
}

// Does work only after GetGlyph ran out of room. The atlas doubles up to maxAtlasSize and starts
// empty, since every cached uv was computed for the old size and layout. Clearing the cache
// invalidates Glyph references obtained earlier, so they must not be kept across this call.
void Font::BeginFrame()
{
    if (!full)
        return;
    glyphs.clear();
    atlasSize = std::min(atlasSize * 2, maxAtlasSize);
    atlasTexture->width = atlasSize;
    atlasTexture->height = atlasSize;
    atlasTexture->pixels.assign(size_t(atlasSize) * size_t(atlasSize), 0);
    atlasTexture->MarkChanged();
    shelfX = shelfY = 1;
    shelfHeight = 0;
    full = false;
}

// Returns the cached glyph or draws it into the atlas on first use. Glyphs fill a shelf from left
// to right, and a new shelf starts below the tallest glyph of the last one.
const Font::Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize)
{
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The size is at most 512, so it fits in the low 16 bits and cannot collide with the
    // codepoint: 65 at size 32 gives 65 * 65536 + 32 = 4259872.
    const uint64_t key = (uint64_t(codepoint) << 16) | uint64_t(pixelSize);
    if (auto it = glyphs.find(key); it != glyphs.end())
        return it->second;
    Glyph glyph;
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl->info, float(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&impl->info, int(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // Glyphs with an empty box, such as a space, skip the drawing and are cached as they are. Once
    // the atlas is full no new glyph is drawn until BeginFrame empties it, though cached ones are
    // still served.
    if (w > 0 && h > 0 && !full) {
        // One empty texel around each glyph keeps linear filtering from bleeding neighbours in.
        if (shelfX + w + 1 > atlasSize) {
            // In a 512 atlas with shelfX at 490, a glyph 30 wide needs 521, so it moves to the
            // next shelf.
            shelfX = 1;
            shelfY += shelfHeight + 1;
            shelfHeight = 0;
        }
        if (shelfY + h + 1 > atlasSize || w + 2 > atlasSize) {
            // Only flagged here. Emptying the atlas now would spoil the uvs already handed out
            // this frame, so BeginFrame does it.
            full = true;
        } else {
            uint8_t* dst = atlasTexture->pixels.data() + size_t(shelfY) * size_t(atlasSize) + size_t(shelfX);
            stbtt_MakeCodepointBitmap(&impl->info, dst, w, h, atlasSize, scale, scale, int(codepoint));
            atlasTexture->MarkChanged();
            glyph.visible = true;
            const float size = float(atlasSize);
            glyph.uv = Rect{float(shelfX) / size, float(shelfY) / size, float(w) / size, float(h) / size};
            // stb's box has y down from the baseline.
            glyph.x0 = float(x0);
            glyph.x1 = float(x1);
            // Negating also swaps the ends: a box from -20 to 3 becomes y0 = -3 and y1 = 20, with
            // y up.
            glyph.y0 = float(-y1);
            glyph.y1 = float(-y0);
            shelfX += w + 1;
            shelfHeight = std::max(shelfHeight, h);
        }
    }
    // Not cached while the atlas is full, so the glyph shows once the atlas is emptied.
    if (full && !glyph.visible && w > 0 && h > 0) {
        static Glyph missing;
        return missing;
    }
    return glyphs.emplace(key, glyph).first->second;
}

// Turns each broken sequence into U+FFFD instead of failing, so the caller always gets a list.
// Each pass consumes at least one byte and adds one entry, so the byte count reserved is enough.
std::vector<uint32_t> DecodeUtf8(std::string_view text)
{
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t c = uint8_t(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last continuation byte sits at i + extra; a sequence cut off by the end of the text
        // yields one U+FFFD and ends the decoding.
        if (i + size_t(extra) >= text.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const uint8_t cc = uint8_t(text[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 =
            // 233, or U+00E9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so a valid character right after it is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}
