// Text: line breaking on the font's metrics, then one quad per visible glyph from the atlas
// at the on-screen pixel size.
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Turns a string into positioned glyph quads: the text is decoded to code points, LayoutLines cuts
// them into index ranges with widths, and Populate walks those ranges to place the glyphs. Best
// fit and the preferred sizes use the same line breaker, so measuring and drawing agree on the
// breaks for a given size and width. Lines hold indexes, not characters, so they are only valid
// with the code points they were made from.
float MeasureRange(const Font& font, const std::vector<uint32_t>& cps, size_t begin, size_t end, float size)
{
    float x = 0.0f;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin)
            x += font.Kerning(cps[i - 1], cps[i]) * size;
        x += font.Advance(cps[i]) * size;
    }
    return x;
}
}  // namespace

Text::Text()
{
    // Labels rarely take taps; buttons put their own image under them.
    raycastTarget = false;
}

// Greedy, in one pass. There is at least one line in the result, even for empty text, and callers
// rely on that when they compute lines.size() - 1.
std::vector<Text::Line> Text::LayoutLines(const Font& font, const std::vector<uint32_t>& cps, float size, float maxWidth)
{
    std::vector<Line> lines;
    constexpr size_t none = std::numeric_limits<size_t>::max();
    size_t lineStart = 0;
    size_t lastSpace = none;
    float widthBeforeSpace = 0.0f;
    float x = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t c = cps[i];
        if (c == '\n') {
            lines.push_back(Line{lineStart, i, x});
            lineStart = i + 1;
            x = 0.0f;
            lastSpace = none;
            continue;
        }
        float advance = font.Advance(c) * size;
        if (i > lineStart)
            advance += font.Kerning(cps[i - 1], c) * size;
        // Requiring i > lineStart puts at least one code point on each wrapped line, so even a
        // width of 0 makes progress. A space never starts a wrap; it may hang past the edge.
        if (maxWidth >= 0.0f && x + advance > maxWidth && i > lineStart && c != ' ') {
            if (lastSpace != none) {
                // Break at the last space; the space itself is dropped.
                lines.push_back(Line{lineStart, lastSpace, widthBeforeSpace});
                lineStart = lastSpace + 1;
            } else {
                // One word wider than the line: break inside it.
                lines.push_back(Line{lineStart, i, x});
                lineStart = i;
            }
            lastSpace = none;
            // x was counted from the old line start, so the part already walked is measured again
            // from the new one. With advances of 10, no kerning and maxWidth 40, "ab cd" overflows
            // at d: the first line is [0, 2) with width 20, the next starts at c with x = 10.
            x = MeasureRange(font, cps, lineStart, i, size);
            advance = font.Advance(c) * size + (i > lineStart ? font.Kerning(cps[i - 1], c) * size : 0.0f);
        }
        if (c == ' ') {
            lastSpace = i;
            widthBeforeSpace = x;
        }
        x += advance;
    }
    lines.push_back(Line{lineStart, cps.size(), x});
    return lines;
}

float Text::LineHeight(const Font& f, float size) const { return (f.ascent() - f.descent() + f.lineGap()) * size * lineSpacing; }

bool Text::Fits(const Font& f, const std::vector<uint32_t>& cps, int size, const Rect& r) const
{
    const float s = float(size);
    const auto lines = LayoutLines(f, cps, s, horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : -1.0f);
    float widest = 0.0f;
    for (const Line& l : lines)
        widest = std::max(widest, l.width);
    // Only the steps between lines use the line height: three lines need one glyph height plus two
    // line heights.
    const float height = (f.ascent() - f.descent()) * s + float(lines.size() - 1) * LineHeight(f, s);
    return height <= r.height + 0.01f && widest <= r.width + 0.01f;
}

int Text::EffectiveFontSize() const
{
    if (!resizeTextForBestFit)
        return fontSize;
    const RectTransform* rt = rectTransform();
    const std::shared_ptr<Font> f = font != nullptr ? font : Font::Default();
    if (rt == nullptr || f == nullptr)
        return fontSize;
    const auto cps = DecodeUtf8(text);
    const Rect r = rt->rect();
    // Limits given in the wrong order are swapped, and the search never starts below 1.
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
    int hi = std::max(resizeTextMinSize, resizeTextMaxSize);
    // The smallest size is returned even when it does not fit, so the caller may still have to
    // truncate.
    if (!Fits(*f, cps, lo, r))
        return lo;
    while (lo < hi) {
        // Rounds up so that lo = mid always advances: with lo 10 and hi 11, rounding down would
        // try 10 forever. The search assumes that sizes below a fitting one fit too.
        const int mid = (lo + hi + 1) / 2;
        if (Fits(*f, cps, mid, r))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

float Text::preferredWidth() const
{
    const std::shared_ptr<Font> f = font != nullptr ? font : Font::Default();
    if (f == nullptr)
        return 0.0f;
    float widest = 0.0f;
    for (const Line& l : LayoutLines(*f, DecodeUtf8(text), float(fontSize), -1.0f))
        widest = std::max(widest, l.width);
    return std::ceil(widest);
}

float Text::preferredHeight() const
{
    const std::shared_ptr<Font> f = font != nullptr ? font : Font::Default();
    const RectTransform* rt = rectTransform();
    if (f == nullptr)
        return 0.0f;
    const float s = float(fontSize);
    // With wrapping on, the height depends on the rectangle's current width, so the width must be
    // settled before this is asked.
    const float width = horizontalOverflow == HorizontalWrapMode::Wrap && rt != nullptr ? rt->rect().width : -1.0f;
    const auto lines = LayoutLines(*f, DecodeUtf8(text), s, width);
    return std::ceil((f->ascent() - f->descent()) * s + float(lines.size() - 1) * LineHeight(*f, s));
}

float Text::LayoutSize(int axis, LayoutKind kind)
{
    if (kind == LayoutKind::Min)
        return 0.0f;
    if (kind == LayoutKind::Flexible)
        return -1.0f;
    return axis == 0 ? preferredWidth() : preferredHeight();
}

void Text::Populate(UIPainter& painter)
{
    RectTransform* rt = rectTransform();
    const std::shared_ptr<Font> f = font != nullptr ? font : Font::Default();
    if (rt == nullptr || f == nullptr || text.empty())
        return;
    const Rect r = rt->rect();
    const float size = float(EffectiveFontSize());
    if (size <= 0.0f)
        return;
    const auto cps = DecodeUtf8(text);
    auto lines = LayoutLines(*f, cps, size, horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : -1.0f);
    const float lineHeight = LineHeight(*f, size);
    const float glyphHeight = (f->ascent() - f->descent()) * size;
    if (verticalOverflow == VerticalWrapMode::Truncate) {
        // Only whole lines that fit; a first line taller than the box still shows.
        size_t keep = 1;
        // With glyph height 40, line height 50 and a box of 100, two lines need 90 and are kept; a
        // third would need 140.
        while (keep < lines.size() && glyphHeight + float(keep) * lineHeight <= r.height + 0.5f)
            ++keep;
        lines.resize(keep);
    }
    const float blockHeight = glyphHeight + float(lines.size() - 1) * lineHeight;
    const float top = r.y + r.height - (r.height - blockHeight) * AnchorFractionFromTop(alignment);

    // The atlas rasterises up to 512 pixels; larger text is drawn from that size, scaled.
    const int pixelSize = std::clamp(int(std::lround(size * painter.pixelsPerUnit())), 1, 512);
    // A size of 36 at 2 pixels per unit gives 72-pixel glyphs and k = 0.5.
    const float k = size / float(pixelSize);  // glyph pixels to local units
    const Color c = drawColor();
    const auto& atlas = f->atlas();
    auto drawLines = [&](const Vector2& offset, const Color& colour) {
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            const float baseline = top - f->ascent() * size - float(li) * lineHeight + offset.y;
            float x = r.x + (r.width - line.width) * AnchorFractionX(alignment) + offset.x;
            for (size_t i = line.begin; i < line.end; ++i) {
                const uint32_t cp = cps[i];
                if (i > line.begin)
                    x += f->Kerning(cps[i - 1], cp) * size;
                const Font::Glyph& g = f->GetGlyph(cp, pixelSize);
                if (g.visible)
                    painter.TexturedQuad(Rect{x + g.x0 * k, baseline + g.y0 * k, (g.x1 - g.x0) * k, (g.y1 - g.y0) * k}, g.uv,
                                         atlas, colour, true);
                // Advances come from the font's metrics at the exact size, not the rounded pixel
                // size, so the pen ends where LayoutLines measured the line's width.
                x += f->Advance(cp) * size;
            }
        }
    };
    // Drawn first so the letters cover it. Its alpha is multiplied by the text's, so both fade
    // together.
    if (shadowColor.a > 0.0f)
        drawLines(shadowOffset, Color{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.a});
    drawLines(Vector2(0.0f), c);
}
