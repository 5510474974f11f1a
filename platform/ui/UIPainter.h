// UIPainter: draws shapes given in a widget's local rectangle space into the draw list, already
// transformed to screen pixels (or world points) and tessellated for the size they appear at.
// Every filled edge gets a one-pixel fringe fading to transparent, which keeps edges smooth.
#pragma once
#include "platform/input/Input.h"
#include "platform/ui/UIDrawList.h"

#include <memory>
#include <vector>

// Keeps the points p with dot(normal, p) >= offset.
struct UIHalfPlane {
    Vector2 normal{0.0f, 1.0f};
    float offset = 0.0f;
};

// How a filled shape samples a texture: `from` is the local rectangle that maps onto `uv`
// (texture space, origin top-left, as UITexture rows are stored).
struct UITextureMapping {
    std::shared_ptr<const UITexture> texture;
    Rect from;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
};

class UIPainter {
public:
    UIPainter(UIDrawList& list, const Matrix4& localToTarget, UISpace space, float pixelsPerUnit, float alpha, bool clipEnabled,
              const UIRectInt& clip);

    // Screen pixels per local unit: what tessellation and the fringe are measured against.
    float pixelsPerUnit() const { return pixelScale; }
    // One screen pixel in local units.
    float pixel() const { return 1.0f / pixelScale; }

    // Half-planes that clip every later fill (how fill amounts cut shapes). Edges made by a cut
    // get no fringe, so two cut pieces meet without a seam.
    void SetClipPlanes(std::vector<UIHalfPlane> planes) { clipPlanes = std::move(planes); }
    void ClearClipPlanes() { clipPlanes.clear(); }

    // A convex polygon, counter-clockwise. `feather` is the fringe width in local units
    // (negative: one pixel); a wide feather makes a soft shadow.
    void FillConvex(const std::vector<Vector2>& polygon, const Color& color, const UITextureMapping* texture = nullptr,
                    float feather = -1.0f);
    void FillRect(const Rect& r, const Color& color, const UITextureMapping* texture = nullptr);
    void FillRoundedRect(const Rect& r, float radius, const Color& color, const UITextureMapping* texture = nullptr,
                         float feather = -1.0f);
    void FillCircle(const Vector2& center, float radius, const Color& color);
    void FillEllipse(const Rect& r, const Color& color, const UITextureMapping* texture = nullptr);
    void FillTriangle(const Vector2& a, const Vector2& b, const Vector2& c, const Color& color);
    // A polyline of the given thickness with round joints; round or square-cut ends.
    enum class Cap { Butt, Round };
    void Stroke(const std::vector<Vector2>& points, float thickness, const Color& color, Cap cap = Cap::Round,
                bool closed = false);
    // An arc from `fromDegrees` to `toDegrees` (counter-clockwise from +x).
    void StrokeArc(const Vector2& center, float radius, float fromDegrees, float toDegrees, float thickness, const Color& color);
    // A textured quad without fringe or clip planes (glyphs): `uv` in texture space. With
    // snapToPixels, a screen-space quad moves to whole pixels so glyph texels meet pixels 1:1.
    void TexturedQuad(const Rect& r, const Rect& uv, const std::shared_ptr<const UITexture>& texture, const Color& color,
                      bool snapToPixels = false);

    // Outlines, counter-clockwise, with enough points to look round at this painter's scale.
    std::vector<Vector2> RoundedRectOutline(const Rect& r, float radius) const;
    std::vector<Vector2> EllipseOutline(const Rect& r) const;
    int SegmentsForArc(float radius, float degrees) const;

private:
    struct ClipVertex {
        Vector2 p;
        bool fringe;  // the edge from this vertex to the next gets a fringe
    };
    std::vector<ClipVertex> Clip(std::vector<ClipVertex> polygon) const;
    void Emit(const std::vector<ClipVertex>& polygon, const Color& color, const UITextureMapping* texture, float feather);
    Vector3 ToTarget(const Vector2& p) const;
    Vector2 UvAt(const UITextureMapping* texture, const Vector2& p) const;

    UIDrawList& list;
    Matrix4 toTarget;
    UISpace space;
    float pixelScale;
    float alpha;
    bool clipEnabled;
    UIRectInt clip;
    std::vector<UIHalfPlane> clipPlanes;
};
