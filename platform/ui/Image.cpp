// Image: drawing shapes, the button lip, the shadow and the fill cuts.
#include "platform/ui/Image.h"

#include "platform/ui/UIIcons.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns an image's settings into painter calls. Populate fits the rectangle, draws the shadow,
// then draws the shape once for each set of clip planes that FillPlanes returns. Within a set a
// point must pass every plane, where dot(normal, point) is at least the offset; the sets together
// make up the visible area. The planes stay on the painter between calls, so Populate replaces
// them for each set and clears them at the end.
constexpr float pi = 3.14159265358979f;

Color Darker(const Color& c, float factor) { return Color{c.r * factor, c.g * factor, c.b * factor, c.a}; }

// Keeps the points on the counter-clockwise side of the ray from `center` at `degrees`.
UIHalfPlane LeftOfRay(const Vector2& center, float degrees)
{
    const float a = degrees * pi / 180.0f;
    // At 0 degrees the normal is (0, 1), which keeps the points above the centre.
    const Vector2 n(-std::sin(a), std::cos(a));
    return UIHalfPlane{n, glm::dot(n, center)};
}

UIHalfPlane RightOfRay(const Vector2& center, float degrees)
{
    const float a = degrees * pi / 180.0f;
    // The negated normal of LeftOfRay, so the same ray keeps its clockwise side; a wedge is one of
    // each.
    const Vector2 n(std::sin(a), -std::cos(a));
    return UIHalfPlane{n, glm::dot(n, center)};
}
}  // namespace

std::vector<std::vector<UIHalfPlane>> Image::FillPlanes(const Rect& r, FillMethod method, int origin, float amount,
                                                        bool clockwise)
{
    const float a = std::clamp(amount, 0.0f, 1.0f);
    if (a <= 0.0f)
        return {};
    // Returning here also keeps the radial case from a full turn, whose two edges would coincide.
    if (a >= 1.0f)
        return {{}};
    switch (method) {
    case FillMethod::Horizontal:
        if (origin == int(OriginHorizontal::Right))
            return {{UIHalfPlane{{1.0f, 0.0f}, r.x + r.width * (1.0f - a)}}};
        // The normal points left, so the offset is negated too: with x 10, width 200 and amount
        // 0.25 the offset is -60, which keeps x up to 60.
        return {{UIHalfPlane{{-1.0f, 0.0f}, -(r.x + r.width * a)}}};
    case FillMethod::Vertical:
        if (origin == int(OriginVertical::Top))
            return {{UIHalfPlane{{0.0f, 1.0f}, r.y + r.height * (1.0f - a)}}};
        return {{UIHalfPlane{{0.0f, -1.0f}, -(r.y + r.height * a)}}};
    case FillMethod::Radial360: {
        const Vector2 center(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        // Indexed by Origin360, in degrees counter-clockwise from the right, so Bottom is 270.
        static const float originAngles[4] = {270.0f, 0.0f, 90.0f, 180.0f};
        const float start = originAngles[std::clamp(origin, 0, 3)];
        const float sweep = a * 360.0f;
        // The wedge as counter-clockwise angles [from, to].
        const float from = clockwise ? start - sweep : start;
        const float to = from + sweep;
        // Two half planes can only meet in a convex wedge, so a sweep above 180 degrees is split.
        // Amount 0.75 sweeps 270 degrees: one set covers the first 180 and the other the remaining
        // 90.
        if (sweep <= 180.0f)
            return {{LeftOfRay(center, from), RightOfRay(center, to)}};
        const float mid = from + 180.0f;
        return {{LeftOfRay(center, from), RightOfRay(center, mid)}, {LeftOfRay(center, mid), RightOfRay(center, to)}};
    }
    }
    return {{}};
}

void Image::DrawBody(UIPainter& painter, const Rect& r, const Color& c)
{
    UITextureMapping mapping;
    const UITextureMapping* texture = nullptr;
    if (sprite.texture != nullptr && sprite.shape != SpriteShape::Icon) {
        mapping.texture = sprite.texture;
        // The texture is mapped over the rectangle passed in, so with a lip it fits the face and
        // moves with it when pressed.
        mapping.from = r;
        mapping.uv = sprite.uv;
        texture = &mapping;
    }
    switch (sprite.shape) {
    case SpriteShape::Rectangle: painter.FillRect(r, c, texture); break;
    case SpriteShape::RoundedRectangle: painter.FillRoundedRect(r, sprite.cornerRadius, c, texture); break;
    case SpriteShape::Circle: painter.FillEllipse(r, c, texture); break;
    case SpriteShape::Icon: UIIcons::Draw(painter, sprite.icon, r, c); break;
    }
}

void Image::Populate(UIPainter& painter)
{
    RectTransform* rt = rectTransform();
    if (rt == nullptr)
        return;
    Rect r = rt->rect();
    if (preserveAspect && sprite.texture != nullptr) {
        const Vector2 native = sprite.nativeSize();
        // Zero sizes are left out because the scale divides by the native size. A 200 x 100
        // texture in a 300 x 300 rectangle scales by 1.5 to 300 x 150 and is centred 75 above the
        // bottom edge.
        if (native.x > 0.0f && native.y > 0.0f && r.width > 0.0f && r.height > 0.0f) {
            const float scale = std::min(r.width / native.x, r.height / native.y);
            const Vector2 fitted = native * scale;
            r = Rect{r.x + (r.width - fitted.x) * 0.5f, r.y + (r.height - fitted.y) * 0.5f, fitted.x, fitted.y};
        }
    }
    const Color c = drawColor();

    if (shadowColor.a > 0.0f && sprite.shape != SpriteShape::Icon) {
        // Drawn with a wide fringe: an inset outline fading out over the softness.
        const float soft = std::max(shadowSoftness, painter.pixel());
        const Rect s{r.x + shadowOffset.x, r.y + shadowOffset.y, r.width, r.height};
        // Scaled by the image's own alpha, so the shadow fades together with the image.
        const Color sc{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.a};
        if (sprite.shape == SpriteShape::Circle)
            painter.FillConvex(painter.EllipseOutline(s), sc, nullptr, soft);
        else
            painter.FillRoundedRect(s, sprite.shape == SpriteShape::RoundedRectangle ? sprite.cornerRadius : 0.0f, sc, nullptr,
                                    soft);
    }

    // An unfilled image gets one empty set, so the loop below runs once without a cut.
    const auto sets = type == Type::Filled ? FillPlanes(r, fillMethod, fillOrigin, fillAmount, fillClockwise)
                                           : std::vector<std::vector<UIHalfPlane>>{{}};
    for (const auto& planes : sets) {
        painter.SetClipPlanes(planes);
        // Capped at half the height, so the face keeps at least the other half however tall the
        // lip is set.
        const float lip = flat ? 0.0f : std::clamp(sprite.lipHeight, 0.0f, r.height * 0.5f);
        if (lip > 0.0f && sprite.shape != SpriteShape::Icon) {
            // The face sits on a darker lip; pressing moves the face down onto it.
            const float press = std::clamp(pressAmount, 0.0f, 1.0f);
            // With height 100 and lip 10, the face spans 10 to 100 at rest and 0 to 90 when fully
            // pressed, where it exactly covers the darker shape beneath.
            const float faceBottom = r.y + lip * (1.0f - press);
            const Rect face{r.x, faceBottom, r.width, r.height - lip};
            const Rect under{r.x, r.y, r.width, r.height - lip};
            const float radius = sprite.shape == SpriteShape::RoundedRectangle ? sprite.cornerRadius : 0.0f;
            if (sprite.shape == SpriteShape::Circle)
                painter.FillEllipse(under, Darker(c, 0.7f));
            else
                painter.FillRoundedRect(under, radius, Darker(c, 0.7f));
            DrawBody(painter, face, c);
        } else {
            DrawBody(painter, r, c);
        }
    }
    // Also reached when the fill is empty. Without it the last set would go on cutting whatever
    // this painter draws next.
    painter.ClearClipPlanes();
}

void Image::SetNativeSize()
{
    RectTransform* rt = rectTransform();
    const Vector2 native = sprite.nativeSize();
    if (rt == nullptr || native.x <= 0.0f || native.y <= 0.0f)
        return;
    rt->SetSizeWithCurrentAnchors(0, native.x);
    rt->SetSizeWithCurrentAnchors(1, native.y);
}

float Image::LayoutSize(int axis, LayoutKind kind)
{
    // The minimum of 0 lets a group shrink the image away; -1 for flexible leaves that answer to
    // the object's other components.
    if (kind != LayoutKind::Preferred)
        return kind == LayoutKind::Min ? 0.0f : -1.0f;
    const Vector2 native = sprite.nativeSize();
    return axis == 0 ? native.x : native.y;
}
