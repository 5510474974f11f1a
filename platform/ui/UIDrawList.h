// UIDrawList: what the UI hands the renderer each frame. Plain coloured, textured triangles; the
// renderer needs one shader (vertex colour times texture) and never learns what a button is.
// Built by UI::BuildDrawList (platform/ui/UI.h), which walks every active canvas in drawing order.
//
// Contract for the renderer:
//  - Commands are drawn in list order, each a run of indexed triangles, blending
//    src*srcAlpha + dst*(1-srcAlpha) (colours are NOT premultiplied), no culling (winding varies).
//  - UISpace::Screen commands: position.xy are screen pixels, origin at the bottom-left corner,
//    x right, y up; z is 0. Draw them after the 3D scene with an orthographic projection over
//    (0,0)-(screenWidth,screenHeight), depth test off.
//  - UISpace::World commands (world-space canvases): position is a world point; draw them with
//    the main camera's view-projection, depth test on, depth write off, in the 3D pass after
//    opaque geometry.
//  - Shapes (rounded rectangles, circles, icons, fills) are tessellated on the CPU for the pixel
//    size they are drawn at, with a one-pixel anti-aliasing fringe whose vertex alpha falls to 0,
//    so they stay crisp at any scale without MSAA or a special shader.
//  - textureId 0 means "no texture": sample as opaque white (uv is meaningless).
//    Other ids name a UITexture in `textures`. Format RGBA8: colour = vertex * texel.
//    Format A8 (glyph atlases): colour = vertex.rgb, alpha = vertex.a * texel (one channel,
//    upload as GL_R8 and read .r). Sample with linear filtering, clamp to edge.
//  - A texture's pixels change only together with its `version`; re-upload when the version
//    differs from the uploaded one. Ids are never reused, so a GL texture whose id has not been
//    seen for a while can be deleted.
//  - clip: when clipEnabled, scissor to the rectangle (screen pixels, bottom-left origin) —
//    scroll views use it. Ignored for world-space commands.
// Colours are RGBA8 bytes as the designer picked them (no gamma conversion), red in the lowest
// byte of `color` (so the bytes in memory are r, g, b, a: GL_UNSIGNED_BYTE x4, normalized).
#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

// Packs a colour into the vertex byte order (r lowest). Values are clamped to [0, 1].
uint32_t PackUIColor(const Color& c);

struct UIVertex {
    Vector3 position{0.0f};  // screen pixels (z = 0) or a world point, see UISpace
    Vector2 uv{0.0f};
    uint32_t color = 0xffffffffu;  // r | g << 8 | b << 16 | a << 24
};

enum class UITextureFormat { RGBA8, A8 };

// A CPU image the UI draws with: glyph atlases, images loaded or fetched by the game.
struct UITexture {
    UITexture();  // takes a fresh id
    UITexture(const UITexture&) = delete;
    UITexture& operator=(const UITexture&) = delete;

    int id = 0;  // unique for the process lifetime, never 0
    int width = 0;
    int height = 0;
    UITextureFormat format = UITextureFormat::RGBA8;
    // Row 0 is the TOP row of the image, as image files store them; uv (0,0) is the top-left
    // corner and v grows downwards. Upload the rows as they are.
    std::vector<uint8_t> pixels;  // width*height*4 (RGBA8) or width*height (A8)
    uint32_t version = 1;         // bumped whenever pixels or size change

    void MarkChanged() { version++; }
};

struct UIRectInt {
    int x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size, screen pixels
    bool operator==(const UIRectInt&) const = default;
};

enum class UISpace { Screen, World };

struct UIDrawCommand {
    UISpace space = UISpace::Screen;
    int textureId = 0;        // 0: white
    uint32_t firstIndex = 0;  // into UIDrawList::indices
    uint32_t indexCount = 0;  // a multiple of 3
    bool clipEnabled = false;
    UIRectInt clip;
};

struct UIDrawList {
    int screenWidth = 0;  // pixels, as Screen reports them when the list was built
    int screenHeight = 0;
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;  // into vertices
    std::vector<UIDrawCommand> commands;
    // Every texture some command of this frame uses (each once).
    std::vector<std::shared_ptr<const UITexture>> textures;

    void Clear();
    const UITexture* FindTexture(int id) const;

    // Building helpers (used by the widgets; the renderer only reads).
    // Starts a new command when the texture, space or clip differ from the current one.
    void SetState(UISpace space, const std::shared_ptr<const UITexture>& texture, bool clipEnabled, const UIRectInt& clip);
    // Appends a vertex and returns its index (relative to the whole list).
    uint32_t AddVertex(const Vector3& position, const Vector2& uv, uint32_t color);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

private:
    UISpace currentSpace = UISpace::Screen;
    int currentTexture = -1;
    bool currentClipEnabled = false;
    UIRectInt currentClip;
};
