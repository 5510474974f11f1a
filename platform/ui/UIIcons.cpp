// UIIcons: each icon is laid out in a unit square (0,0 bottom-left) and scaled to the box.
#include "platform/ui/UIIcons.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Turns an icon kind and a box into shapes on a UIPainter. Draw fits a square Frame into the box,
// looks the kind up in the entries table and calls the drawing function stored there. The drawing
// functions hold fixed unit-square coordinates and pass them through the Frame, either directly or
// by way of Poly, Line and StarShape. Nothing is kept between calls, so the same input gives the
// same painter calls. A new icon needs a drawing function and a row in the table.
constexpr float pi = 3.14159265358979f;

struct Frame {
    Vector2 origin;
    float size;
    Vector2 operator()(float x, float y) const { return origin + Vector2(x, y) * size; }
    float len(float v) const { return v * size; }
    // Takes two opposite corners, not a corner and a size: 0.26 to 0.42 across gives a width of
    // 0.16 of the square. The lower-left corner must come first or the size turns negative.
    Rect rect(float x0, float y0, float x1, float y1) const
    {
        return Rect{origin.x + x0 * size, origin.y + y0 * size, (x1 - x0) * size, (y1 - y0) * size};
    }
};

// The points must form a convex outline in order, because the painter fills it as a fan of
// triangles from one vertex. A concave shape has to be split into several calls.
void Poly(UIPainter& p, const Frame& f, std::initializer_list<Vector2> unitPoints, const Color& c)
{
    std::vector<Vector2> pts;
    for (const Vector2& u : unitPoints)
        pts.push_back(f(u.x, u.y));
    // Icons are authored counter-clockwise; FillTriangle/FillConvex fix mirrored input anyway.
    p.FillConvex(pts, c);
}

// The thickness is in unit-square terms like the points, so strokes grow with the icon. The line
// is open: to close it, repeat the first point at the end.
void Line(UIPainter& p, const Frame& f, std::initializer_list<Vector2> unitPoints, float thickness, const Color& c,
          UIPainter::Cap cap = UIPainter::Cap::Round)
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
        // The first outer point is straight up at 90 degrees and the others follow every 72. Each
        // inner point lies 36 degrees after its outer one, halfway to the next.
        const float a = pi / 2.0f + float(i) * 2.0f * pi / 5.0f;
        const float b = a + pi / 5.0f;
        outerPts[i] = f(center.x + std::cos(a) * outer, center.y + std::sin(a) * outer);
        innerPts[i] = f(center.x + std::cos(b) * inner, center.y + std::sin(b) * inner);
    }
    p.FillConvex({innerPts[0], innerPts[1], innerPts[2], innerPts[3], innerPts[4]}, c);
    // Outer point i sits between inner points i - 1 and i. Adding 4 modulo 5 steps back by one
    // without going negative, so point 0 uses inner points 4 and 0.
    for (int i = 0; i < 5; ++i)
        p.FillConvex({innerPts[(i + 4) % 5], innerPts[i], outerPts[i]}, c);
}

// The icons, one function each, laid out in the unit square.
void Pause(UIPainter& p, const Frame& f, const Color& c)
{
    p.FillRoundedRect(f.rect(0.26f, 0.2f, 0.42f, 0.8f), f.len(0.05f), c);
    p.FillRoundedRect(f.rect(0.58f, 0.2f, 0.74f, 0.8f), f.len(0.05f), c);
}

void Play(UIPainter& p, const Frame& f, const Color& c) { Poly(p, f, {{0.32f, 0.18f}, {0.82f, 0.5f}, {0.32f, 0.82f}}, c); }

void Next(UIPainter& p, const Frame& f, const Color& c)
{
    Poly(p, f, {{0.2f, 0.22f}, {0.6f, 0.5f}, {0.2f, 0.78f}}, c);
    p.FillRoundedRect(f.rect(0.64f, 0.22f, 0.78f, 0.78f), f.len(0.04f), c);
}

void Home(UIPainter& p, const Frame& f, const Color& c)
{
    Poly(p, f, {{0.1f, 0.52f}, {0.9f, 0.52f}, {0.5f, 0.9f}}, c);
    // The walls and the lintel run up to 0.54 while the roof starts at 0.52, so the overlap leaves
    // no seam. The space between the walls below 0.36 stays empty as the door.
    p.FillRect(f.rect(0.22f, 0.12f, 0.42f, 0.54f), c);
    p.FillRect(f.rect(0.58f, 0.12f, 0.78f, 0.54f), c);
    p.FillRect(f.rect(0.42f, 0.36f, 0.58f, 0.54f), c);
    // The foot at 0.6 is buried in the roof, whose slope is still at about 0.65 where the right
    // side of this piece stands.
    p.FillRect(f.rect(0.64f, 0.6f, 0.76f, 0.86f), c);  // chimney
}

void Lock(UIPainter& p, const Frame& f, const Color& c)
{
    p.StrokeArc(f(0.5f, 0.52f), f.len(0.19f), 0.0f, 180.0f, f.len(0.1f), c);
    // The legs carry on from the arc's ends at x 0.5 - 0.19 and 0.5 + 0.19 with the same
    // thickness. They stop at 0.45, inside the body whose top is at 0.5, so their flat ends are
    // hidden.
    Line(p, f, {{0.31f, 0.52f}, {0.31f, 0.45f}}, 0.1f, c, UIPainter::Cap::Butt);
    Line(p, f, {{0.69f, 0.52f}, {0.69f, 0.45f}}, 0.1f, c, UIPainter::Cap::Butt);
    p.FillRoundedRect(f.rect(0.2f, 0.1f, 0.8f, 0.5f), f.len(0.08f), c);
}

void Medal(UIPainter& p, const Frame& f, const Color& c)
{
    // The two crossing bands are listed clockwise, and the painter turns them round. Their lower
    // ends fall within the disc drawn below, which hides their corners.
    Poly(p, f, {{0.26f, 0.95f}, {0.42f, 0.95f}, {0.58f, 0.5f}, {0.44f, 0.44f}}, c);
    Poly(p, f, {{0.58f, 0.95f}, {0.74f, 0.95f}, {0.56f, 0.44f}, {0.42f, 0.5f}}, c);
    p.FillCircle(f(0.5f, 0.34f), f.len(0.26f), c);
}

void Gear(UIPainter& p, const Frame& f, const Color& c)
{
    const Vector2 center = f(0.5f, 0.5f);
    // The ring covers radii 0.16 to 0.32, leaving the hole in the middle open. The teeth start at
    // 0.28, inside the ring, so no gap shows between them.
    p.StrokeArc(center, f.len(0.24f), 0.0f, 360.0f, f.len(0.16f), c);
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * pi / 4.0f;
        const Vector2 dir(std::cos(a), std::sin(a));
        // The direction turned a quarter counter-clockwise. It gives each tooth its width, 0.16 at
        // the base narrowing to 0.12 at the tip.
        const Vector2 side(-dir.y, dir.x);
        const Vector2 base = center + dir * f.len(0.28f);
        const Vector2 tip = center + dir * f.len(0.45f);
        p.FillConvex(
            {base - side * f.len(0.08f), tip - side * f.len(0.06f), tip + side * f.len(0.06f), base + side * f.len(0.08f)}, c);
    }
}

// The centre is below the middle because a star reaches further up than down: 0.48 above it but
// only about 0.39 below, so the shape spans roughly 0.08 to 0.95.
void Star(UIPainter& p, const Frame& f, const Color& c) { StarShape(p, f, {0.5f, 0.47f}, 0.48f, 0.2f, c); }

// Stroked just inside the filled star's edge, so the filled star drawn over it covers it.
void StarOutline(UIPainter& p, const Frame& f, const Color& c)
{
    const Vector2 center(0.5f, 0.47f);
    const float outer = 0.43f;
    // Keeps the filled star's ratio of inner to outer radius, so the edges of both run parallel.
    // Change it together with the radii in Star.
    const float inner = outer * 0.2f / 0.48f;
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = pi / 2.0f + float(i) * pi / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(f(center.x + std::cos(a) * r, center.y + std::sin(a) * r));
    }
    p.Stroke(pts, f.len(0.045f), c, UIPainter::Cap::Round, true);
}

void Check(UIPainter& p, const Frame& f, const Color& c) { Line(p, f, {{0.18f, 0.5f}, {0.4f, 0.27f}, {0.82f, 0.72f}}, 0.13f, c); }

void Cross(UIPainter& p, const Frame& f, const Color& c)
{
    Line(p, f, {{0.24f, 0.24f}, {0.76f, 0.76f}}, 0.13f, c);
    Line(p, f, {{0.24f, 0.76f}, {0.76f, 0.24f}}, 0.13f, c);
}

void Plus(UIPainter& p, const Frame& f, const Color& c)
{
    Line(p, f, {{0.5f, 0.2f}, {0.5f, 0.8f}}, 0.14f, c);
    Line(p, f, {{0.2f, 0.5f}, {0.8f, 0.5f}}, 0.14f, c);
}

void ArrowLeft(UIPainter& p, const Frame& f, const Color& c)
{
    // The shaft stops at 0.22, just short of the head's tip at 0.2, so its round end stays within
    // the tip's. The other arrows do the same.
    Line(p, f, {{0.8f, 0.5f}, {0.22f, 0.5f}}, 0.12f, c);
    Line(p, f, {{0.46f, 0.76f}, {0.2f, 0.5f}, {0.46f, 0.24f}}, 0.12f, c);
}

void ArrowRight(UIPainter& p, const Frame& f, const Color& c)
{
    Line(p, f, {{0.2f, 0.5f}, {0.78f, 0.5f}}, 0.12f, c);
    Line(p, f, {{0.54f, 0.76f}, {0.8f, 0.5f}, {0.54f, 0.24f}}, 0.12f, c);
}

void ArrowUp(UIPainter& p, const Frame& f, const Color& c)
{
    Line(p, f, {{0.5f, 0.2f}, {0.5f, 0.78f}}, 0.12f, c);
    Line(p, f, {{0.24f, 0.54f}, {0.5f, 0.8f}, {0.76f, 0.54f}}, 0.12f, c);
}

void ArrowDown(UIPainter& p, const Frame& f, const Color& c)
{
    Line(p, f, {{0.5f, 0.8f}, {0.5f, 0.22f}}, 0.12f, c);
    Line(p, f, {{0.24f, 0.46f}, {0.5f, 0.2f}, {0.76f, 0.46f}}, 0.12f, c);
}

void AR(UIPainter& p, const Frame& f, const Color& c)
{
    // A cube seen from a corner: the phone's augmented-reality mode.
    Line(p, f, {{0.5f, 0.9f}, {0.85f, 0.7f}, {0.85f, 0.3f}, {0.5f, 0.1f}, {0.15f, 0.3f}, {0.15f, 0.7f}, {0.5f, 0.9f}}, 0.08f, c);
    // The three inner edges meet at (0.5, 0.5), the corner nearest the viewer.
    Line(p, f, {{0.15f, 0.7f}, {0.5f, 0.5f}, {0.85f, 0.7f}}, 0.08f, c);
    Line(p, f, {{0.5f, 0.5f}, {0.5f, 0.1f}}, 0.08f, c);
}

void Restart(UIPainter& p, const Frame& f, const Color& c)
{
    // Runs 280 degrees counter-clockwise and leaves the gap on the right. The round end at 60
    // degrees reaches into the arrowhead's edge, which joins the two.
    p.StrokeArc(f(0.5f, 0.5f), f.len(0.28f), 60.0f, 340.0f, f.len(0.11f), c);
    Poly(p, f, {{0.6f, 0.86f}, {0.82f, 0.6f}, {0.86f, 0.93f}}, c);
}

void Music(UIPainter& p, const Frame& f, const Color& c)
{
    p.FillEllipse(f.rect(0.16f, 0.12f, 0.42f, 0.32f), c);
    p.FillEllipse(f.rect(0.56f, 0.22f, 0.82f, 0.42f), c);
    Line(p, f, {{0.38f, 0.24f}, {0.38f, 0.82f}}, 0.07f, c, UIPainter::Cap::Butt);
    Line(p, f, {{0.78f, 0.34f}, {0.78f, 0.9f}}, 0.07f, c, UIPainter::Cap::Butt);
    // The beam runs from 0.345 to 0.815, exactly the outer sides of the two stems (0.38 - 0.035
    // and 0.78 + 0.035), and covers their flat tops.
    Poly(p, f, {{0.345f, 0.74f}, {0.815f, 0.84f}, {0.815f, 0.94f}, {0.345f, 0.84f}}, c);
}

void Sound(UIPainter& p, const Frame& f, const Color& c)
{
    p.FillRect(f.rect(0.12f, 0.38f, 0.28f, 0.62f), c);
    Poly(p, f, {{0.26f, 0.38f}, {0.5f, 0.16f}, {0.5f, 0.84f}, {0.26f, 0.62f}}, c);
    p.StrokeArc(f(0.52f, 0.5f), f.len(0.14f), -45.0f, 45.0f, f.len(0.07f), c);
    p.StrokeArc(f(0.52f, 0.5f), f.len(0.28f), -45.0f, 45.0f, f.len(0.07f), c);
}

void Bars(UIPainter& p, const Frame& f, const Color& c)
{
    p.FillRoundedRect(f.rect(0.14f, 0.14f, 0.34f, 0.5f), f.len(0.04f), c);
    p.FillRoundedRect(f.rect(0.4f, 0.14f, 0.6f, 0.86f), f.len(0.04f), c);
    p.FillRoundedRect(f.rect(0.66f, 0.14f, 0.86f, 0.66f), f.len(0.04f), c);
}

void User(UIPainter& p, const Frame& f, const Color& c)
{
    p.FillCircle(f(0.5f, 0.68f), f.len(0.18f), c);
    p.FillRoundedRect(f.rect(0.2f, 0.1f, 0.8f, 0.46f), f.len(0.16f), c);
}

// Every icon: its name (for tests and logs) and how it is drawn in the unit square.
struct Entry {
    IconKind kind;
    const char* name;
    void (*draw)(UIPainter&, const Frame&, const Color&);
};
// Row order is free, since Find compares the kind. If a kind had two rows, the first would win.
constexpr Entry entries[] = {
    {IconKind::Pause, "pause", Pause},
    {IconKind::Play, "play", Play},
    {IconKind::Next, "next", Next},
    {IconKind::Home, "home", Home},
    {IconKind::Lock, "lock", Lock},
    {IconKind::Medal, "medal", Medal},
    {IconKind::Gear, "gear", Gear},
    {IconKind::Star, "star", Star},
    {IconKind::StarOutline, "star-outline", StarOutline},
    {IconKind::Check, "check", Check},
    {IconKind::Cross, "cross", Cross},
    {IconKind::Plus, "plus", Plus},
    {IconKind::ArrowLeft, "arrow-left", ArrowLeft},
    {IconKind::ArrowRight, "arrow-right", ArrowRight},
    {IconKind::ArrowUp, "arrow-up", ArrowUp},
    {IconKind::ArrowDown, "arrow-down", ArrowDown},
    {IconKind::AR, "ar", AR},
    {IconKind::Restart, "restart", Restart},
    {IconKind::Music, "music", Music},
    {IconKind::Sound, "sound", Sound},
    {IconKind::Bars, "bars", Bars},
    {IconKind::User, "user", User},
};

const Entry* Find(IconKind kind)
{
    for (const Entry& e : entries)
        if (e.kind == kind)
            return &e;
    return nullptr;
}

// The largest square that fits the box, centred in it.
Frame FitSquare(const Rect& box)
{
    // The shorter side decides. A box of 200 by 100 at the origin gives a square of 100 placed at
    // (50, 0).
    const float size = std::min(box.width, box.height);
    return Frame{Vector2(box.x + (box.width - size) * 0.5f, box.y + (box.height - size) * 0.5f), size};
}
}  // namespace

namespace UIIcons {

void Draw(UIPainter& painter, IconKind kind, const Rect& box, const Color& color)
{
    const Frame frame = FitSquare(box);
    const Entry* icon = Find(kind);
    // An empty or negative box, or a kind with no row, draws nothing.
    if (frame.size <= 0.0f || icon == nullptr)
        return;
    icon->draw(painter, frame, color);
}

// Returns a string literal, which the caller must not free. A kind with no row gives "none", not
// null.
const char* Name(IconKind kind)
{
    const Entry* icon = Find(kind);
    return icon != nullptr ? icon->name : "none";
}

}  // namespace UIIcons
