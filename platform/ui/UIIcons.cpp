// UIIcons: each icon is laid out in a unit square (0,0 bottom-left) and scaled to the box.
#include "platform/ui/UIIcons.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr float pi = 3.14159265358979f;

struct Frame {
    Vector2 origin;
    float size;
    Vector2 operator()(float x, float y) const { return origin + Vector2(x, y) * size; }
    float len(float v) const { return v * size; }
    Rect rect(float x0, float y0, float x1, float y1) const
    {
        return Rect{origin.x + x0 * size, origin.y + y0 * size, (x1 - x0) * size, (y1 - y0) * size};
    }
};

void Poly(UIPainter& p, const Frame& f, std::initializer_list<Vector2> unitPoints, const Color& c)
{
    std::vector<Vector2> pts;
    for (const Vector2& u : unitPoints)
        pts.push_back(f(u.x, u.y));
    // Icons are authored counter-clockwise; FillTriangle/FillConvex fix mirrored input anyway.
    p.FillConvex(pts, c);
}

void Line(UIPainter& p, const Frame& f, std::initializer_list<Vector2> unitPoints, float thickness,
          const Color& c, UIPainter::Cap cap = UIPainter::Cap::Round)
{
    std::vector<Vector2> pts;
    for (const Vector2& u : unitPoints)
        pts.push_back(f(u.x, u.y));
    p.Stroke(pts, f.len(thickness), c, cap);
}

void StarShape(UIPainter& p, const Frame& f, Vector2 center, float outer, float inner, const Color& c)
{
    // A pentagon in the middle and a triangle per point: all convex pieces.
    Vector2 outerPts[5], innerPts[5];
    for (int i = 0; i < 5; ++i) {
        const float a = pi / 2.0f + float(i) * 2.0f * pi / 5.0f;
        const float b = a + pi / 5.0f;
        outerPts[i] = f(center.x + std::cos(a) * outer, center.y + std::sin(a) * outer);
        innerPts[i] = f(center.x + std::cos(b) * inner, center.y + std::sin(b) * inner);
    }
    p.FillConvex({innerPts[0], innerPts[1], innerPts[2], innerPts[3], innerPts[4]}, c);
    for (int i = 0; i < 5; ++i)
        p.FillConvex({innerPts[(i + 4) % 5], innerPts[i], outerPts[i]}, c);
}
} // namespace

namespace UIIcons {

void Draw(UIPainter& p, IconKind kind, const Rect& box, const Color& c)
{
    const float size = std::min(box.width, box.height);
    if (size <= 0.0f)
        return;
    const Frame f{Vector2(box.x + (box.width - size) * 0.5f, box.y + (box.height - size) * 0.5f), size};
    switch (kind) {
    case IconKind::None:
        break;
    case IconKind::Pause:
        p.FillRoundedRect(f.rect(0.26f, 0.2f, 0.42f, 0.8f), f.len(0.05f), c);
        p.FillRoundedRect(f.rect(0.58f, 0.2f, 0.74f, 0.8f), f.len(0.05f), c);
        break;
    case IconKind::Play:
        Poly(p, f, {{0.32f, 0.18f}, {0.82f, 0.5f}, {0.32f, 0.82f}}, c);
        break;
    case IconKind::Next:
        Poly(p, f, {{0.2f, 0.22f}, {0.6f, 0.5f}, {0.2f, 0.78f}}, c);
        p.FillRoundedRect(f.rect(0.64f, 0.22f, 0.78f, 0.78f), f.len(0.04f), c);
        break;
    case IconKind::Home:
        Poly(p, f, {{0.1f, 0.52f}, {0.9f, 0.52f}, {0.5f, 0.9f}}, c);
        p.FillRect(f.rect(0.22f, 0.12f, 0.42f, 0.54f), c);
        p.FillRect(f.rect(0.58f, 0.12f, 0.78f, 0.54f), c);
        p.FillRect(f.rect(0.42f, 0.36f, 0.58f, 0.54f), c);
        p.FillRect(f.rect(0.64f, 0.6f, 0.76f, 0.86f), c);  // chimney
        break;
    case IconKind::Lock:
        p.StrokeArc(f(0.5f, 0.52f), f.len(0.19f), 0.0f, 180.0f, f.len(0.1f), c);
        Line(p, f, {{0.31f, 0.52f}, {0.31f, 0.45f}}, 0.1f, c, UIPainter::Cap::Butt);
        Line(p, f, {{0.69f, 0.52f}, {0.69f, 0.45f}}, 0.1f, c, UIPainter::Cap::Butt);
        p.FillRoundedRect(f.rect(0.2f, 0.1f, 0.8f, 0.5f), f.len(0.08f), c);
        break;
    case IconKind::Medal:
        Poly(p, f, {{0.26f, 0.95f}, {0.42f, 0.95f}, {0.58f, 0.5f}, {0.44f, 0.44f}}, c);
        Poly(p, f, {{0.58f, 0.95f}, {0.74f, 0.95f}, {0.56f, 0.44f}, {0.42f, 0.5f}}, c);
        p.FillCircle(f(0.5f, 0.34f), f.len(0.26f), c);
        break;
    case IconKind::Gear: {
        const Vector2 center = f(0.5f, 0.5f);
        p.StrokeArc(center, f.len(0.24f), 0.0f, 360.0f, f.len(0.16f), c);
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * pi / 4.0f;
            const Vector2 dir(std::cos(a), std::sin(a));
            const Vector2 side(-dir.y, dir.x);
            const Vector2 base = center + dir * f.len(0.28f);
            const Vector2 tip = center + dir * f.len(0.45f);
            p.FillConvex({base - side * f.len(0.08f), tip - side * f.len(0.06f), tip + side * f.len(0.06f),
                          base + side * f.len(0.08f)}, c);
        }
        break;
    }
    case IconKind::Star:
        StarShape(p, f, {0.5f, 0.47f}, 0.48f, 0.2f, c);
        break;
    case IconKind::Check:
        Line(p, f, {{0.18f, 0.5f}, {0.4f, 0.27f}, {0.82f, 0.72f}}, 0.13f, c);
        break;
    case IconKind::Cross:
        Line(p, f, {{0.24f, 0.24f}, {0.76f, 0.76f}}, 0.13f, c);
        Line(p, f, {{0.24f, 0.76f}, {0.76f, 0.24f}}, 0.13f, c);
        break;
    case IconKind::Plus:
        Line(p, f, {{0.5f, 0.2f}, {0.5f, 0.8f}}, 0.14f, c);
        Line(p, f, {{0.2f, 0.5f}, {0.8f, 0.5f}}, 0.14f, c);
        break;
    case IconKind::ArrowLeft:
        Line(p, f, {{0.8f, 0.5f}, {0.22f, 0.5f}}, 0.12f, c);
        Line(p, f, {{0.46f, 0.76f}, {0.2f, 0.5f}, {0.46f, 0.24f}}, 0.12f, c);
        break;
    case IconKind::ArrowRight:
        Line(p, f, {{0.2f, 0.5f}, {0.78f, 0.5f}}, 0.12f, c);
        Line(p, f, {{0.54f, 0.76f}, {0.8f, 0.5f}, {0.54f, 0.24f}}, 0.12f, c);
        break;
    case IconKind::ArrowUp:
        Line(p, f, {{0.5f, 0.2f}, {0.5f, 0.78f}}, 0.12f, c);
        Line(p, f, {{0.24f, 0.54f}, {0.5f, 0.8f}, {0.76f, 0.54f}}, 0.12f, c);
        break;
    case IconKind::ArrowDown:
        Line(p, f, {{0.5f, 0.8f}, {0.5f, 0.22f}}, 0.12f, c);
        Line(p, f, {{0.24f, 0.46f}, {0.5f, 0.2f}, {0.76f, 0.46f}}, 0.12f, c);
        break;
    case IconKind::AR:
        // A cube seen from a corner: the phone's augmented-reality mode.
        Line(p, f, {{0.5f, 0.9f}, {0.85f, 0.7f}, {0.85f, 0.3f}, {0.5f, 0.1f}, {0.15f, 0.3f}, {0.15f, 0.7f}, {0.5f, 0.9f}},
             0.08f, c);
        Line(p, f, {{0.15f, 0.7f}, {0.5f, 0.5f}, {0.85f, 0.7f}}, 0.08f, c);
        Line(p, f, {{0.5f, 0.5f}, {0.5f, 0.1f}}, 0.08f, c);
        break;
    case IconKind::Restart:
        p.StrokeArc(f(0.5f, 0.5f), f.len(0.28f), 60.0f, 340.0f, f.len(0.11f), c);
        Poly(p, f, {{0.6f, 0.86f}, {0.82f, 0.6f}, {0.86f, 0.93f}}, c);
        break;
    case IconKind::Music:
        p.FillEllipse(f.rect(0.16f, 0.12f, 0.42f, 0.32f), c);
        p.FillEllipse(f.rect(0.56f, 0.22f, 0.82f, 0.42f), c);
        Line(p, f, {{0.38f, 0.24f}, {0.38f, 0.82f}}, 0.07f, c, UIPainter::Cap::Butt);
        Line(p, f, {{0.78f, 0.34f}, {0.78f, 0.9f}}, 0.07f, c, UIPainter::Cap::Butt);
        Poly(p, f, {{0.345f, 0.74f}, {0.815f, 0.84f}, {0.815f, 0.94f}, {0.345f, 0.84f}}, c);
        break;
    case IconKind::Sound:
        p.FillRect(f.rect(0.12f, 0.38f, 0.28f, 0.62f), c);
        Poly(p, f, {{0.26f, 0.38f}, {0.5f, 0.16f}, {0.5f, 0.84f}, {0.26f, 0.62f}}, c);
        p.StrokeArc(f(0.52f, 0.5f), f.len(0.14f), -45.0f, 45.0f, f.len(0.07f), c);
        p.StrokeArc(f(0.52f, 0.5f), f.len(0.28f), -45.0f, 45.0f, f.len(0.07f), c);
        break;
    case IconKind::Bars:
        p.FillRoundedRect(f.rect(0.14f, 0.14f, 0.34f, 0.5f), f.len(0.04f), c);
        p.FillRoundedRect(f.rect(0.4f, 0.14f, 0.6f, 0.86f), f.len(0.04f), c);
        p.FillRoundedRect(f.rect(0.66f, 0.14f, 0.86f, 0.66f), f.len(0.04f), c);
        break;
    case IconKind::User:
        p.FillCircle(f(0.5f, 0.68f), f.len(0.18f), c);
        p.FillRoundedRect(f.rect(0.2f, 0.1f, 0.8f, 0.46f), f.len(0.16f), c);
        break;
    }
}

const char* Name(IconKind kind)
{
    switch (kind) {
    case IconKind::None: return "none";
    case IconKind::Pause: return "pause";
    case IconKind::Play: return "play";
    case IconKind::Home: return "home";
    case IconKind::Lock: return "lock";
    case IconKind::Medal: return "medal";
    case IconKind::Gear: return "gear";
    case IconKind::Star: return "star";
    case IconKind::Check: return "check";
    case IconKind::Cross: return "cross";
    case IconKind::ArrowLeft: return "arrow-left";
    case IconKind::ArrowRight: return "arrow-right";
    case IconKind::ArrowUp: return "arrow-up";
    case IconKind::ArrowDown: return "arrow-down";
    case IconKind::AR: return "ar";
    case IconKind::Restart: return "restart";
    case IconKind::Music: return "music";
    case IconKind::Sound: return "sound";
    case IconKind::Plus: return "plus";
    case IconKind::Bars: return "bars";
    case IconKind::User: return "user";
    case IconKind::Next: return "next";
    }
    return "none";
}

} // namespace UIIcons
