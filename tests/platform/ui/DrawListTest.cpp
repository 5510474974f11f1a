// What the UI hands the renderer: covered areas of fills and shapes, commands per texture
// and clip, faded groups, and tessellation that follows the on-screen size.
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILineRenderer.h"
#include "tests/platform/ui/UIFixture.h"

#include <cmath>

namespace {

// The tests build small canvases, turn them into a draw list with UI::BuildDrawList and check the
// resulting triangles instead of rendered pixels. Measure reduces a list to this struct, an
// alpha-weighted area and its centre of mass, which are compared with plain geometry. Other tests
// look at commands, clips, vertex positions or colours directly. Building into a used list
// replaces its contents, so a test can change a property, rebuild and measure anew. A canvas from
// MakeCanvas has its centre at (200, 150).
struct Coverage {
    float area = 0.0f;
    Vector2 centroid{0.0f};
};

// Triangle areas weighted by their vertices' mean alpha: the fringe's half-covered pixels
// count half, so the sum is the shape's true area.
Coverage Measure(const UIDrawList& list)
{
    Coverage c;
    Vector2 weighted(0.0f);
    // The bound i + 2 keeps the three reads inside the list and also copes with an empty one.
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const UIVertex& a = list.vertices[list.indices[i]];
        const UIVertex& b = list.vertices[list.indices[i + 1]];
        const UIVertex& d = list.vertices[list.indices[i + 2]];
        // Half the absolute cross product of two edges, so the winding does not matter. Triangles
        // that overlap are counted twice.
        const float area = std::fabs((b.position.x - a.position.x) * (d.position.y - a.position.y) -
                                     (d.position.x - a.position.x) * (b.position.y - a.position.y)) *
                           0.5f;
        // Alpha is the top byte of the colour. A fringe triangle with alphas 255, 255 and 0 gets
        // 510 / 765, or two thirds of its area.
        const float alpha = (float(a.color >> 24) + float(b.color >> 24) + float(d.color >> 24)) / (3.0f * 255.0f);
        c.area += area * alpha;
        weighted += Vector2(a.position + b.position + d.position) / 3.0f * area * alpha;
    }
    // Nothing visible means no area to divide by, and the centroid then stays at (0, 0).
    if (c.area > 0.0f)
        c.centroid = weighted / c.area;
    return c;
}

// One row of the fill table. The origin's meaning depends on the method: 0 is left and 1 right for
// horizontal, 0 bottom and 1 top for vertical, and 0 bottom, 1 right and 2 top for radial. The
// direction matters for the radial rows alone. The centroid tells apart fills of equal area: a
// quarter from the left covers x 150 to 175 and is centred at 162.5, while the same quarter from
// the right is centred at 237.5.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float expectedArea;
    Vector2 expectedCentroid;
};

// A 100x100 square with its centre at (200, 150).
const FillCase fillCases[] = {
    {"full", Image::FillMethod::Horizontal, 0, true, 1.0f, 10000, {200, 150}},
    {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, 0.25f, 2500, {162.5f, 150}},
    {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, 0.25f, 2500, {237.5f, 150}},
    {"vertical from the bottom", Image::FillMethod::Vertical, 0, true, 0.5f, 5000, {200, 125}},
    {"vertical from the top", Image::FillMethod::Vertical, 1, true, 0.3f, 3000, {200, 185}},
    {"radial quarter clockwise from the top", Image::FillMethod::Radial360, 2, true, 0.25f, 2500, {225, 175}},
    {"radial quarter anticlockwise from the top", Image::FillMethod::Radial360, 2, false, 0.25f, 2500, {175, 175}},
    {"radial half clockwise from the bottom", Image::FillMethod::Radial360, 0, true, 0.5f, 5000, {175, 150}},
    {"radial three quarters", Image::FillMethod::Radial360, 2, true, 0.75f, 7500, {208.333f, 141.667f}},
    {"radial eighth from the right",
     Image::FillMethod::Radial360,
     1,
     false,
     0.125f,
     1250,
     {200 + 100.0f / 3.0f, 150 + 50.0f / 3.0f}},
};

class DrawListTest : public support::UITest {};

TEST_F(DrawListTest, FillAmountCutsTheImage)
{
    for (const FillCase& c : fillCases) {
        SCOPED_TRACE(c.name);
        // Without a reset the bars of earlier cases would still be in the scene and add to the
        // area.
        Engine::Reset();
        Canvas& canvas = MakeCanvas();
        Image& image = MakeImage("bar", canvas.transform());
        image.type = Image::Type::Filled;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        UIDrawList list;
        UI::BuildDrawList(list);
        const Coverage cov = Measure(list);
        // The area may be off by one percent and the centroid by half a unit. For three quarters,
        // removing the upper left quarter centred at (175, 175) moves the centre to x = (10000 *
        // 200 - 2500 * 175) / 7500 = 208.333.
        EXPECT_NEAR(cov.area, c.expectedArea, c.expectedArea * 0.01f);
        EXPECT_NEAR(cov.centroid.x, c.expectedCentroid.x, 0.5f);
        EXPECT_NEAR(cov.centroid.y, c.expectedCentroid.y, 0.5f);
    }
}

TEST_F(DrawListTest, EmptyFillDrawsNothingAndRadialCircleKeepsItsShape)
{
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage("timer", canvas.transform());
    image.type = Image::Type::Filled;
    image.fillAmount = 0.0f;
    UIDrawList list;
    UI::BuildDrawList(list);
    // A fill of zero must produce no triangles at all, not a set of empty ones.
    EXPECT_TRUE(list.indices.empty());

    image.sprite = Sprite::Circle();
    image.fillMethod = Image::FillMethod::Radial360;
    image.fillAmount = 0.5f;
    UI::BuildDrawList(list);
    // Half of a disc of radius 50 is about 3927. The radial cut must follow the round outline,
    // since half of the full square would give 5000.
    EXPECT_NEAR(Measure(list).area, 3.14159265f * 50.0f * 50.0f * 0.5f, 30.0f);
}

TEST_F(DrawListTest, ShapesHaveTheirAreaAndRoundnessFollowsScreenSize)
{
    Canvas& canvas = MakeCanvas();
    Image& disc = MakeImage("disc", canvas.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
    disc.sprite = Sprite::Circle();
    UIDrawList list;
    UI::BuildDrawList(list);
    // The disc has radius 10, so its area is about 314. Ten times the scale gives radius 100 and
    // about 31416.
    EXPECT_NEAR(Measure(list).area, 3.14159265f * 100.0f, 3.0f);
    const size_t smallVertices = list.vertices.size();
    disc.transform().localScale = Vector3(10.0f);
    UI::BuildDrawList(list);
    EXPECT_NEAR(Measure(list).area, 3.14159265f * 10000.0f, 100.0f);
    EXPECT_GT(list.vertices.size(), smallVertices * 2);  // a finer polygon, not a scaled copy

    Image& pill = MakeImage("pill", canvas.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}});
    pill.sprite = Sprite::Rounded(100.0f);  // clamped to half the height: a pill
    // The disc is switched off so that the measured area is the pill's alone.
    disc.gameObject().SetActive(false);
    UI::BuildDrawList(list);
    // The radius of 100 becomes 20, which leaves a 60x40 middle and two half discs that make one
    // full disc of radius 20: 2400 + 1257 = 3657.
    EXPECT_NEAR(Measure(list).area, 60.0f * 40.0f + 3.14159265f * 400.0f, 8.0f);
}

TEST_F(DrawListTest, CommandsSplitByTextureAndClipAndGroupsFade)
{
    Canvas& canvas = MakeCanvas();
    auto texture = std::make_shared<UITexture>();
    texture->width = texture->height = 2;
    // Two by two pixels of four bytes each, all opaque white.
    texture->pixels.assign(16, 255);
    MakeImage("plain", canvas.transform());
    Image& avatar = MakeImage("avatar", canvas.transform());
    avatar.sprite = Sprite::FromTexture(texture, SpriteShape::Circle);
    // Placed from the lower left corner, so offset and size are the very numbers expected in the
    // clip rectangle.
    RectTransform& viewport = MakeRect("viewport", canvas.transform(), {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}});
    viewport.gameObject().AddComponent<RectMask2D>();
    viewport.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    MakeImage("inside", viewport);

    UIDrawList list;
    UI::BuildDrawList(list);
    // The plain image has no texture, the avatar has its own, and the image inside the viewport
    // needs a clip, so none of the three can share a command. The viewport has no graphic and adds
    // none.
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].textureId, 0);
    EXPECT_EQ(list.commands[1].textureId, texture->id);
    ASSERT_NE(list.FindTexture(texture->id), nullptr);
    EXPECT_TRUE(list.commands[2].clipEnabled);
    EXPECT_EQ(list.commands[2].clip, (UIRectInt{10, 20, 50, 60}));
    const UIDrawCommand& faded = list.commands[2];
    const UIVertex& v = list.vertices[list.indices[faded.firstIndex]];
    // Half of 255 is 127.5, hence 128 with a tolerance of one for rounding.
    EXPECT_NEAR(float(v.color >> 24), 128.0f, 1.0f);
    uint32_t indexTotal = 0;
    for (const UIDrawCommand& c : list.commands) {
        // The commands must lie back to back: each starts where the one before ended, holds whole
        // triangles, and together they use up the index list with no gap or overlap.
        EXPECT_EQ(c.firstIndex, indexTotal);
        EXPECT_EQ(c.indexCount % 3, 0u);
        indexTotal += c.indexCount;
    }
    EXPECT_EQ(indexTotal, list.indices.size());
    EXPECT_EQ(list.screenWidth, 400);
}

TEST_F(DrawListTest, ContentRidesOnAPressedButtonsFace)
{
    Canvas& canvas = MakeCanvas();
    Image& face = MakeImage("button", canvas.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60}});
    // A lip of 12 gives the shifts checked below: half of it, 6, above or below the centre height
    // of 150.
    face.sprite = Sprite::Rounded(10, 12);
    // The texture exists so that the icon's triangles can be told from the face's by their
    // command's texture id.
    auto texture = std::make_shared<UITexture>();
    texture->width = texture->height = 1;
    texture->pixels.assign(4, 255);
    Image& icon = MakeImage("icon", face.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
    icon.sprite = Sprite::FromTexture(texture);
    // The list is rebuilt on each call so that changes to the face take effect. The result is the
    // middle between the lowest and highest icon vertex. If no command used the texture, the two
    // start values would cancel to 0 and the checks would fail.
    auto iconCentreY = [&] {
        UIDrawList list;
        UI::BuildDrawList(list);
        float lo = 1e9f, hi = -1e9f;
        for (const UIDrawCommand& c : list.commands)
            if (c.textureId == texture->id)
                for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
                    lo = std::min(lo, list.vertices[list.indices[i]].position.y);
                    hi = std::max(hi, list.vertices[list.indices[i]].position.y);
                }
        return (lo + hi) * 0.5f;
    };
    EXPECT_NEAR(iconCentreY(), 156.0f, 0.01f);  // on the raised face, half a lip up
    face.pressAmount = 1.0f;
    EXPECT_NEAR(iconCentreY(), 144.0f, 0.01f);  // pushed down with it
    face.flat = true;
    EXPECT_NEAR(iconCentreY(), 150.0f, 0.01f);  // no lip, no shift
}

TEST_F(DrawListTest, BlinkMaterialPulsesTowardsItsHighlightAndBack)
{
    Canvas& canvas = MakeCanvas();
    Image& medal = MakeImage("medal", canvas.transform());
    // Green starts at 0, so any green in the drawn colour comes from the highlight and measures
    // the strength of the pulse.
    medal.color = Color(0.5f, 0.0f, 0.0f, 1.0f);
    auto blink = std::make_shared<UIMaterial>();
    blink->blinksPerSecond = 1.0f;
    blink->strength = 0.5f;
    medal.material = blink;
    float lowest = 1.0f, highest = 0.0f;
    // The frames must take in both ends of the pulse: close to no highlight, and a peak equal to
    // the strength of 0.5.
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        const float g = medal.drawColor().g;
        lowest = std::min(lowest, g);
        highest = std::max(highest, g);
    }
    EXPECT_LT(lowest, 0.02f);
    EXPECT_NEAR(highest, 0.5f, 0.02f);
    // The pulse changes the colour but not the opacity, and without a material the plain colour
    // comes back unchanged.
    EXPECT_FLOAT_EQ(medal.drawColor().a, 1.0f);
    medal.material = nullptr;
    EXPECT_EQ(medal.drawColor(), medal.color);
}

TEST_F(DrawListTest, TextUsesTheGlyphAtlasAtScreenPixelSize)
{
    if (Font::Default() == nullptr)
        GTEST_SKIP() << "the interface font is not in the build";
    // The screen matches the canvas's reference size, so positions in the list can be read as
    // pixels.
    Screen::SetSize(1080, 1920);
    GameObject& go = GameObject::Create("canvas");
    go.UseTransform<RectTransform>();
    Canvas& canvas = go.AddComponent<Canvas>();  // 1080x1920 reference: one unit per pixel
    RectTransform& rt = MakeRect("title", go.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100}});
    Text& title = rt.gameObject().AddComponent<Text>();
    title.text = "Hi";
    title.fontSize = 40;
    title.alignment = TextAnchor::MiddleCenter;
    UIDrawList list;
    UI::BuildDrawList(list);
    // Both letters come from the same atlas, so one command is enough: two quads of two triangles,
    // or 12 indices.
    ASSERT_EQ(list.commands.size(), 1u);
    const UITexture* atlas = list.FindTexture(list.commands[0].textureId);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->format, UITextureFormat::A8);
    EXPECT_EQ(list.commands[0].indexCount, 12u);  // two glyph quads
    // Glyph quads land on whole pixels, and their texel size equals their pixel size.
    const UIVertex& a = list.vertices[list.indices[0]];
    const UIVertex& b = list.vertices[list.indices[1]];
    EXPECT_FLOAT_EQ(a.position.x, std::round(a.position.x));
    // The width in texture coordinates times the atlas width gives texels. When it equals the
    // width on screen, the glyph is neither stretched nor shrunk.
    EXPECT_NEAR((b.position.x - a.position.x), (b.uv.x - a.uv.x) * float(atlas->width), 1e-2f);
    // Centred: the glyphs sit around the middle of the screen.
    float minX = 1e9f, maxX = -1e9f;
    for (const UIVertex& v : list.vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    // The letter shapes need not be symmetrical about the middle of the text, so a few pixels are
    // allowed around half of 1080.
    EXPECT_NEAR((minX + maxX) * 0.5f, 540.0f, 6.0f);
    (void)canvas;
}

TEST_F(DrawListTest, LinesAreStrokedAndDashed)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& rt = MakeRect("path", canvas.transform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 300}});
    UILineRenderer& line = rt.gameObject().AddComponent<UILineRenderer>();
    line.Points = {{100, 100}, {300, 100}};
    line.LineThickness = 10;
    // Round caps would add two half discs of radius 5, about 79 in area, which is more than the
    // tolerance of 20.
    line.roundCaps = false;
    UIDrawList list;
    UI::BuildDrawList(list);
    // The line is 200 long and 10 thick.
    EXPECT_NEAR(Measure(list).area, 2000.0f, 20.0f);
    line.dashLength = 20;
    line.gapLength = 20;
    UI::BuildDrawList(list);
    // A dash and a gap take 40 units together, so 200 units hold five dashes, and 5 * 20 * 10 =
    // 1000.
    EXPECT_NEAR(Measure(list).area, 1000.0f, 20.0f);
    EXPECT_EQ(UILineRenderer::Dashes(line.Points, 20, 20).size(), 5u);
}

TEST_F(DrawListTest, AWorldCanvasLeavesOutWhatLiesWhollyOutsideItsMask)
{
    // A viewport lying flat with a mask; cards inside it, across its edge and scrolled past it.
    GameObject& go = GameObject::Create("board");
    RectTransform& rt = go.UseTransform<RectTransform>();
    Canvas& canvas = go.AddComponent<Canvas>();
    canvas.renderMode = RenderMode::WorldSpace;
    rt.SetSizeDelta(Vector2(1000, 1000));
    rt.localScale = Vector3(0.01f);
    // A quarter turn about the right axis lays the board flat, so the mask has to be judged in the
    // canvas's own plane and not by world height.
    rt.localRotation = Rotation::AngleAxis(90.0f, Vec3::right);
    RectTransform& viewport = MakeRect("viewport", rt, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    viewport.gameObject().AddComponent<RectMask2D>();
    struct Case {
        const char* name;
        float y;
        bool drawn;
    };
    // The viewport reaches from -200 to 200. A card at 220 covers 170 to 270 and still crosses the
    // edge, while one at 400 covers 350 to 450 and lies wholly outside.
    for (const Case& c : {Case{"inside", 0, true}, Case{"across the edge", 220, true}, Case{"scrolled past", 400, false}}) {
        SCOPED_TRACE(c.name);
        Image& card = MakeImage("card", viewport, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, c.y}, {100, 100}});
        UIDrawList list;
        UI::BuildDrawList(list);
        EXPECT_EQ(!list.vertices.empty(), c.drawn);
        // Switched off so that the next case, and the path below, are judged by their own
        // vertices.
        card.gameObject().SetActive(false);
    }
    // A path whose rectangle is a point below the view, its line running up through it (a map's
    // road): judged by where it draws.
    RectTransform& path = MakeRect("path", viewport, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {0, 0}});
    UILineRenderer& line = path.gameObject().AddComponent<UILineRenderer>();
    // The points are relative to the path's own position, so the line runs from -400 up to 100 and
    // passes through the view, although its empty rectangle lies outside.
    line.Points = {{0, 0}, {0, 500}};
    UIDrawList list;
    UI::BuildDrawList(list);
    EXPECT_FALSE(list.vertices.empty());
}

TEST_F(DrawListTest, AWorldCanvasKeepsItsShapesAtTheirSizeHoweverItIsTurned)
{
    // A 400x100 button with its soft shadow on a canvas scaled to 0.01 world units per unit:
    // upright, or lying flat on a table (the glasses' menus), the drawing stays within the
    // button's 4 x 1 units and its shadow's few units of softness.
    struct Case {
        const char* name;
        Quaternion rotation;
    };
    for (const Case& c : {Case{"upright", Rotation::identity}, Case{"lying flat", Rotation::AngleAxis(90.0f, Vec3::right)},
                          Case{"tilted", Rotation::AngleAxis(60.0f, Vec3::right)}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty scene, or the boards of earlier cases would add their
        // vertices.
        Engine::Reset();
        GameObject& go = GameObject::Create("board");
        RectTransform& rt = go.UseTransform<RectTransform>();
        Canvas& canvas = go.AddComponent<Canvas>();
        canvas.renderMode = RenderMode::WorldSpace;
        rt.SetSizeDelta(Vector2(1000, 1000));
        rt.localScale = Vector3(0.01f);
        rt.localRotation = c.rotation;
        Image& button = MakeImage("button", rt, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100}});
        button.sprite = Sprite::Rounded(50.0f, 18.0f);
        button.shadowColor = Color(0, 0, 0, 0.35f);
        UIDrawList list;
        UI::BuildDrawList(list);
        ASSERT_FALSE(list.vertices.empty());
        float reach = 0.0f;
        for (const UIVertex& v : list.vertices) {
            // Undoes the canvas's scale and then its rotation to get back to canvas units. The
            // board stays at the origin, so there is no offset to remove.
            const Vector3 local = glm::inverse(c.rotation) * (v.position / 0.01f);
            // Measures how far a vertex lies beyond the half size of 200 by 50. Reach starts at 0,
            // so vertices inside the button do not count.
            reach = std::max({reach, std::fabs(local.x) - 200.0f, std::fabs(local.y) - 50.0f});
        }
        EXPECT_LT(reach, 40.0f);  // the shadow's offset and softness, in canvas units
    }
}

}  // namespace

// The fixture and Measure are in the unnamed namespace closed above, and their names stay visible
// to the rest of the file.
TEST_F(DrawListTest, AStarStillToFindIsHollowWhereAFoundOneIsFilled)
{
    // Told apart on a grey screen too: the outline covers a fraction of the filled star, in the
    // same place, so the filled star drawn over it hides it.
    Canvas& canvas = MakeCanvas();
    Image& star = MakeImage("star", canvas.transform());
    star.sprite = Sprite::Icon(IconKind::Star);
    UIDrawList list;
    UI::BuildDrawList(list);
    const Coverage filled = Measure(list);
    // Swapping the sprite on the same image keeps place and size equal, so the two measurements
    // differ by the icon alone.
    star.sprite = Sprite::Icon(IconKind::StarOutline);
    UI::BuildDrawList(list);
    const Coverage hollow = Measure(list);
    // This rules out a blank drawing, for which the comparisons below would mean nothing.
    EXPECT_GT(filled.area, 2000.0f);
    EXPECT_GT(hollow.area, filled.area * 0.2f);
    EXPECT_LT(hollow.area, filled.area * 0.6f);
    EXPECT_NEAR(hollow.centroid.x, filled.centroid.x, 1.0f);
    EXPECT_NEAR(hollow.centroid.y, filled.centroid.y, 1.0f);
}
