// Layout groups: positions and sizes of children from padding, spacing, alignment, control
// of child sizes, force-expand and layout elements; size fitters; text preferred sizes.
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "tests/platform/ui/UIFixture.h"

#include <vector>

namespace {

// One child of a row under test. The three widths are copied into a LayoutElement, where -1 adds
// no width: {-1, 50, -1} ends up exactly 50 wide when nothing expands. In the row where every
// width is -1 and the group leaves widths alone, size alone decides the result.
struct ChildSpec {
    float minWidth = -1, preferredWidth = -1, flexibleWidth = -1;
    Vector2 size{50, 50};  // the child's own size, used when the group does not control it
};

// Inputs and expected outcome for one HorizontalLayoutGroup. expectedX and expectedWidth are
// indexed by child, so both need at least as many entries as children.
struct RowCase {
    const char* name;
    float groupWidth;
    bool controlWidth;
    bool forceExpandWidth;
    TextAnchor alignment;
    std::vector<ChildSpec> children;
    std::vector<float> expectedX;  // left edges, from the group's left edge
    std::vector<float> expectedWidth;
};

// Padding of 10 per side and spacing of 5 apply to each row, so 300 leaves 280 inside. Three
// children of 50 plus two gaps take 160; centring puts half of the remaining 120 before the first,
// at 10 + 60 = 70. In the narrow row 105 units are shared between minimums of 40 and preferences
// of 120, giving 52.5 each. In the last row the spare 175 is split into 87.5 per cell, and right
// alignment puts it before each child: 10 + 87.5 = 97.5.
const RowCase rowCases[] = {
    {"preferred widths, packed left",
     300,
     true,
     false,
     TextAnchor::UpperLeft,
     {{-1, 50, -1}, {-1, 50, -1}, {-1, 50, -1}},
     {10, 65, 120},
     {50, 50, 50}},
    {"preferred widths, centred",
     300,
     true,
     false,
     TextAnchor::UpperCenter,
     {{-1, 50, -1}, {-1, 50, -1}, {-1, 50, -1}},
     {70, 125, 180},
     {50, 50, 50}},
    {"force expand shares the surplus",
     300,
     true,
     true,
     TextAnchor::UpperLeft,
     {{-1, 50, -1}, {-1, 50, -1}, {-1, 50, -1}},
     {10, 105, 200},
     {90, 90, 90}},
    {"flexible child takes the surplus",
     300,
     true,
     false,
     TextAnchor::UpperLeft,
     {{-1, 50, -1}, {-1, 50, 1}, {-1, 50, -1}},
     {10, 65, 240},
     {50, 170, 50}},
    {"too narrow: between min and preferred",
     130,
     true,
     false,
     TextAnchor::UpperLeft,
     {{20, 60, -1}, {20, 60, -1}},
     {10, 67.5f},
     {52.5f, 52.5f}},
    {"sizes untouched, cells expand, children aligned right in cells",
     300,
     false,
     true,
     TextAnchor::UpperRight,
     {{-1, -1, -1, {40, 40}}, {-1, -1, -1, {60, 40}}},
     {97.5f, 230},
     {40, 60}},
};

class LayoutGroupTest : public support::UITest {};

TEST_F(LayoutGroupTest, HorizontalGroupPlacesAndSizesChildren)
{
    Canvas& canvas = MakeCanvas();
    for (const RowCase& c : rowCases) {
        SCOPED_TRACE(c.name);
        // Anchors, pivot and position are all zero, so the row's left edge is at world x = 0 and a
        // child's WorldRect().x can be compared with expectedX directly.
        RectTransform& row = MakeRect(c.name, canvas.transform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {c.groupWidth, 100}});
        auto& group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
        group.padding = RectOffset{10, 10, 5, 5};
        group.spacing = 5;
        group.childAlignment = c.alignment;
        group.childControlWidth = c.controlWidth;
        group.childForceExpandWidth = c.forceExpandWidth;
        std::vector<RectTransform*> children;
        for (const ChildSpec& s : c.children) {
            RectTransform& child = MakeRect("child", row, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, s.size});
            auto& element = child.gameObject().AddComponent<LayoutElement>();
            element.minWidth = s.minWidth;
            element.preferredWidth = s.preferredWidth;
            element.flexibleWidth = s.flexibleWidth;
            children.push_back(&child);
        }
        UI::UpdateLayout();
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            const Rect r = children[i]->WorldRect();
            EXPECT_NEAR(r.x, c.expectedX[i], 1e-3f);
            EXPECT_NEAR(r.width, c.expectedWidth[i], 1e-3f);
        }
        // The rows share one canvas and one origin, so each is switched off before the next is
        // built.
        row.gameObject().SetActive(false);
    }
}

// The skipped children sit between the two that count, so either of them taking up room would push
// second down and show in its top edge.
TEST_F(LayoutGroupTest, VerticalGroupStacksFromTheTopAndSkipsIgnoredAndInactiveChildren)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& column = MakeRect("column", canvas.transform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 300}});
    auto& group = column.gameObject().AddComponent<VerticalLayoutGroup>();
    // The third value is the top padding: it moves the first child's top from 300 down to 280.
    group.padding = RectOffset{0, 0, 20, 0};
    group.spacing = 10;
    group.childAlignment = TextAnchor::UpperCenter;
    group.childControlWidth = false;
    group.childControlHeight = false;
    group.childForceExpandHeight = false;
    RectTransform& first = MakeRect("first", column, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}});
    RectTransform& hidden = MakeRect("hidden", column, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}});
    hidden.gameObject().SetActive(false);
    RectTransform& floating = MakeRect("floating", column, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {7, 7}, {10, 10}});
    floating.gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    RectTransform& second = MakeRect("second", column, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 30}});
    UI::UpdateLayout();
    EXPECT_NEAR(first.WorldRect().y + first.WorldRect().height, 280.0f, 1e-3f);
    EXPECT_NEAR(first.WorldRect().x, 50.0f, 1e-3f);
    // 280 less the 40 of first and one gap of 10. Counting hidden would give 180, and counting
    // floating would give 210.
    EXPECT_NEAR(second.WorldRect().y + second.WorldRect().height, 230.0f, 1e-3f);
    EXPECT_NEAR(second.WorldRect().x, 70.0f, 1e-3f);
    EXPECT_NEAR(floating.anchoredPosition().x, 7.0f, 1e-4f);  // left where it was
}

TEST_F(LayoutGroupTest, NestedGroupsAndFitterSizeTheContentToItsRows)
{
    Canvas& canvas = MakeCanvas();
    // The height of 10 is a deliberate mismatch with the rows; the fitter has to replace it with
    // 134. The top-left pivot keeps the upper edge in place while the height grows.
    RectTransform& content = MakeRect("content", canvas.transform(), {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 10}});
    auto& list = content.gameObject().AddComponent<VerticalLayoutGroup>();
    list.spacing = 4;
    list.childControlWidth = true;
    list.childControlHeight = true;
    list.childForceExpandHeight = false;
    content.gameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        RectTransform& line = MakeRect("line", content);
        auto& row = line.gameObject().AddComponent<HorizontalLayoutGroup>();
        row.padding = RectOffset{0, 0, 6, 6};
        row.childControlHeight = true;
        RectTransform& cell = MakeRect("cell", line);
        // This height is the source of the vertical sizes: 30 in the cell becomes 42 in the row
        // through its padding, and the list adds up the rows for the fitter.
        cell.gameObject().AddComponent<LayoutElement>().preferredHeight = 30;
    }
    UI::UpdateLayout();
    // Three rows of 6 + 30 + 6, two gaps of 4.
    EXPECT_NEAR(content.rect().height, 3 * 42.0f + 2 * 4.0f, 1e-3f);
    auto* lastLine = dynamic_cast<RectTransform*>(content.GetChild(2));
    ASSERT_NE(lastLine, nullptr);
    // The lines are created without a size of their own, so a width of 200 shows that the list
    // stretched them to the content.
    EXPECT_NEAR(lastLine->rect().width, 200.0f, 1e-3f);
    EXPECT_NEAR(lastLine->rect().height, 42.0f, 1e-3f);
}

TEST_F(LayoutGroupTest, TextReportsItsNaturalSizeToLayouts)
{
    if (Font::Default() == nullptr)
        GTEST_SKIP() << "the interface font is not in the build";
    Canvas& canvas = MakeCanvas();
    RectTransform& label = MakeRect("label", canvas.transform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {120, 40}});
    Text& text = label.gameObject().AddComponent<Text>();
    text.fontSize = 20;
    text.text = "one two three four five six";
    // The preferred width is that of the unwrapped sentence, so it can exceed the 120-wide box
    // even while wrapping is on.
    const float singleLine = text.preferredWidth();
    EXPECT_GT(singleLine, 120.0f);
    // Wrapped at 120 units the lines stack; two lines is not enough for this sentence.
    const float lineHeight = (Font::Default()->ascent() - Font::Default()->descent() + Font::Default()->lineGap()) * 20.0f;
    EXPECT_GT(text.preferredHeight(), 2.0f * lineHeight);
    text.horizontalOverflow = HorizontalWrapMode::Overflow;
    // The same text at the same size is now one line; the extra one per cent leaves room for
    // rounding.
    EXPECT_LT(text.preferredHeight(), 1.01f * lineHeight);
    // Best fit shrinks the size until the sentence fits the box.
    text.horizontalOverflow = HorizontalWrapMode::Wrap;
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 6;
    text.resizeTextMaxSize = 40;
    // At size 20 the wrapped text needs more than two lines, too tall for the 40-high box. The fit
    // therefore has to go below 20 although the maximum allows 40.
    const int fitted = text.EffectiveFontSize();
    EXPECT_LT(fitted, 20);
    EXPECT_GE(fitted, 6);
}

TEST(TextLines, WrapAtSpacesAndBreakLongWords)
{
    auto font = Font::Default();
    if (font == nullptr)
        GTEST_SKIP() << "the interface font is not in the build";
    // Advance is per unit of font size, so this is the width of one W at the size 10 passed to
    // LayoutLines.
    const float wide = font->Advance('W') * 10.0f;
    // Indices count decoded characters: the space is 2 and the newline 5. Both words together are
    // wider than three Ws, so the first break falls at the space and the second at the newline.
    auto lines = Text::LayoutLines(*font, DecodeUtf8("WW WW\nW"), 10.0f, wide * 3.0f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].begin, 0u);
    EXPECT_EQ(lines[0].end, 2u);  // the space is dropped at the break
    EXPECT_EQ(lines[1].begin, 3u);
    EXPECT_EQ(lines[2].begin, 6u);
    // One word wider than the line is cut inside.
    lines = Text::LayoutLines(*font, DecodeUtf8("WWWWW"), 10.0f, wide * 2.5f);
    // Two Ws fit into 2.5 widths, so five are cut into 2, 2 and 1.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].end - lines[0].begin, 2u);
}

TEST(TextLines, DecodesUtf8AndReplacesBrokenBytes)
{
    // Sequences of one, two and three bytes each become a single code point.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
    // The literal is split because "\xFFb" would be read as one longer hex escape. The bad byte is
    // replaced and decoding resumes at the very next one.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              (std::vector<uint32_t>{0xFFFD, 'b'}));
    // A sequence cut off by the end of the input gives one replacement character for both bytes,
    // not one per byte.
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), (std::vector<uint32_t>{0xFFFD}));
}

}  // namespace

namespace {
TEST(FontAtlas, AFullAtlasIsEmptiedAndGrownBetweenFrames)
{
    auto loaded = Font::Load(Font::DefaultPath());
    if (!loaded)
        GTEST_SKIP() << "the interface font is not in the build";
    std::shared_ptr<Font> font = loaded.value();
    // Read before the first glyph is requested, since adding a glyph to the atlas must raise the
    // version. The width checks further down also need an atlas that has not grown yet.
    const uint32_t before = font->atlas()->version;
    EXPECT_TRUE(font->GetGlyph('A', 40).visible);
    EXPECT_GT(font->atlas()->version, before);
    // Big glyphs at many sizes until the shelves run out.
    bool ranOut = false;
    // Each size is a separate glyph that takes new room. When none is left, GetGlyph returns a
    // glyph with visible false instead of enlarging the atlas in the middle of a frame.
    for (int size = 100; size < 512 && !ranOut; ++size)
        ranOut = !font->GetGlyph('W', size).visible;
    ASSERT_TRUE(ranOut);
    EXPECT_EQ(font->atlas()->width, Font::firstAtlasSize);
    // The growth happens here, at the frame boundary. Glyphs looked up earlier must be requested
    // again, as the next lines do.
    font->BeginFrame();
    EXPECT_EQ(font->atlas()->width, 2 * Font::firstAtlasSize);
    const Font::Glyph& again = font->GetGlyph('W', 300);
    EXPECT_TRUE(again.visible);
    EXPECT_LE(again.uv.x + again.uv.width, 1.0f);
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf").ok(), false);
    EXPECT_FALSE(Font::FromMemory(std::vector<uint8_t>(64, 7), "junk").ok());
    // A real header whose table directory points past the end of the data.
    std::vector<uint8_t> lying = {0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
    // Twelve header bytes and two 16-byte table records, matching the table count of 2 in the
    // header: 44 bytes in all.
    lying.resize(12 + 32, 0);
    // The offset is a big-endian number at byte 8 of the record, so 0x10 in its third byte means
    // 0x1000.
    lying[12 + 8 + 2] = 0x10;  // first table at offset 4096
    // The low byte of the length: the table claims 16 bytes from 4096 on, while the data ends at
    // 44.
    lying[12 + 12 + 3] = 0x10;
    EXPECT_FALSE(Font::FromMemory(lying, "lying").ok());
}
}  // namespace
