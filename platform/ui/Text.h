// Text: a label drawn with a Font in its rectangle: alignment, word wrapping, line spacing,
// colour, and optionally the largest size between two limits that fits (best fit).
#pragma once
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/UITypes.h"

#include <memory>
#include <string>
#include <vector>

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic, public ILayoutElement {
public:
    Text();

    std::string text;
    std::shared_ptr<Font> font;  // the interface font unless set
    int fontSize = 36;           // the em size in the canvas's units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // A drop shadow under the letters (titles on bright panels); alpha 0 turns it off.
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 shadowOffset{2.0f, -2.0f};

    // One laid-out line: code points [begin, end) and its width in local units.
    struct Line {
        size_t begin = 0;
        size_t end = 0;
        float width = 0.0f;
    };
    // Breaks `codepoints` into lines no wider than maxWidth (a negative width: no wrapping).
    static std::vector<Line> LayoutLines(const Font& font, const std::vector<uint32_t>& codepoints, float size, float maxWidth);
    // The size actually drawn (fontSize, or the best fit for the current rectangle).
    int EffectiveFontSize() const;
    float preferredWidth() const;
    float preferredHeight() const;

    void Populate(UIPainter& painter) override;
    float LayoutSize(int axis, LayoutKind kind) override;

private:
    bool Fits(const Font& f, const std::vector<uint32_t>& cps, int size, const Rect& r) const;
    float LineHeight(const Font& f, float size) const;
};
