// Font: a TrueType font (stb_truetype) with a glyph atlas. Glyphs are rasterised at the exact
// pixel size they appear at on screen, so text is crisp at phone pixel densities; measuring
// uses the font's own metrics and needs no rasterising.
#pragma once
#include "platform/core/Result.h"
#include "platform/input/Input.h"
#include "platform/ui/UIDrawList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static Result<std::shared_ptr<Font>> Load(const std::string& path);
    static Result<std::shared_ptr<Font>> FromMemory(std::vector<uint8_t> data, std::string name);
    // The interface font (Quicksand Bold), copied into the build's data/fonts folder. Null, with
    // one warning, when it is missing: texts then draw nothing.
    static std::shared_ptr<Font> Default();
    // Where Default() looks.
    static std::string DefaultPath();

    const std::string& name() const { return fontName; }

    // Metrics in units of the font size (multiply by the size in local units).
    float ascent() const { return ascentEm; }
    float descent() const { return descentEm; }  // negative: below the baseline
    float lineGap() const { return lineGapEm; }
    float Advance(uint32_t codepoint) const;
    float Kerning(uint32_t a, uint32_t b) const;

    struct Glyph {
        bool visible = false;  // false for spaces and when the atlas is full
        Rect uv;               // texture space, origin top-left
        // The bitmap's place relative to the pen on the baseline, in pixels (y up).
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // The glyph rasterised at `pixelSize` (the em size in screen pixels), added to the atlas on
    // first use.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    const std::shared_ptr<UITexture>& atlas() const { return atlasTexture; }
    // Called between frames: a full atlas is emptied (and doubled, up to maxAtlasSize) so the
    // next frame re-adds what it shows.
    void BeginFrame();
    // BeginFrame on every font still alive. The UI calls it before building a frame.
    static void BeginFrameAll();

    // Small to start with: every change re-uploads the whole atlas to the GPU.
    static constexpr int firstAtlasSize = 1024;
    static constexpr int maxAtlasSize = 4096;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string fontName;
    float ascentEm = 0.8f, descentEm = -0.2f, lineGapEm = 0.0f;
    std::shared_ptr<UITexture> atlasTexture;
    int atlasSize = firstAtlasSize;
    std::unordered_map<uint64_t, Glyph> glyphs;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    bool full = false;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
