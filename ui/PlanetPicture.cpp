// Procedural planet pictures.
#include "ui/PlanetPicture.h"

#include <algorithm>
#include <cmath>

namespace {
// Paints a planet from a three-colour palette with circles, strokes and a rectangle, back to
// front. Populate multiplies the palette by the graphic's draw colour, then lays down the haze,
// the body, the planet's own markings and a highlight. Sizes are fractions of the body's radius,
// so the picture scales with its rectangle; a discOnly picture stops after the body.
Color Mul(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
}  // namespace

PlanetPicture::Palette PlanetPicture::PaletteOf(int planet)
{
    // Planet 1 has no case of its own: it shares the default with numbers outside 2 to 5.
    switch (planet) {
    case 2: return {{0.86f, 0.95f, 0.98f, 1}, {0.62f, 0.82f, 0.92f, 1}, {0.35f, 0.90f, 0.70f, 1}};
    case 3: return {{0.40f, 0.68f, 0.35f, 1}, {0.28f, 0.50f, 0.25f, 1}, {0.95f, 0.55f, 0.72f, 1}};
    case 4: return {{0.22f, 0.18f, 0.18f, 1}, {0.12f, 0.10f, 0.10f, 1}, {1.00f, 0.45f, 0.15f, 1}};
    case 5: return {{0.78f, 0.58f, 0.32f, 1}, {0.58f, 0.40f, 0.22f, 1}, {0.98f, 0.86f, 0.60f, 1}};
    default: return {{0.72f, 0.76f, 0.84f, 1}, {0.52f, 0.57f, 0.68f, 1}, {0.98f, 0.90f, 0.55f, 1}};
    }
}

void PlanetPicture::Populate(UIPainter& p)
{
    RectTransform* rt = rectTransform();
    if (rt == nullptr)
        return;
    const Rect r = rt->rect();
    // The shorter side sets the radius, so a 200 by 100 rectangle gets a round planet of radius 50
    // in its middle.
    const float rad = std::min(r.width, r.height) * 0.5f;
    const Vector2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const Color tintColor = drawColor();
    const Palette pal = PaletteOf(planet);
    const Color ground = Mul(pal.ground, tintColor), shade = Mul(pal.shade, tintColor), accent = Mul(pal.accent, tintColor);
    if (!discOnly) {
        // A soft atmosphere in two steps; Lava glows in its embers' colour, the others in their own.
        const Color air = planet == 4 ? pal.accent : Color::Lerp(pal.ground, Color(1.0f, 1.0f, 1.0f, 1.0f), 0.3f);
        p.FillCircle(c, rad, Mul(Color(air.r, air.g, air.b, 0.10f), tintColor));
        p.FillCircle(c, rad * 0.94f, Mul(Color(air.r, air.g, air.b, 0.14f), tintColor));
    }
    // The full picture gives up 14% of the radius to leave a rim for the haze; a plain disc has no
    // haze and fills the space.
    const float body = discOnly ? rad : rad * 0.86f;
    p.FillCircle(c, body, shade);
    // The smaller ground disc sits up and to the left of the shade disc, which leaves a crescent
    // of shade widest at the lower right, about 0.16 of the body's radius.
    p.FillCircle({c.x - body * 0.06f, c.y + body * 0.06f}, body * 0.92f, ground);
    if (discOnly)
        return;
    switch (planet) {
    case 1:
        p.FillCircle({c.x - body * 0.35f, c.y + body * 0.25f}, body * 0.18f, shade);
        p.FillCircle({c.x + body * 0.30f, c.y - body * 0.20f}, body * 0.26f, shade);
        p.FillCircle({c.x + body * 0.05f, c.y + body * 0.50f}, body * 0.10f, shade);
        break;
    case 2:
        p.Stroke({{c.x - body * 0.8f, c.y + body * 0.2f}, {c.x, c.y + body * 0.35f}, {c.x + body * 0.8f, c.y + body * 0.15f}},
                 body * 0.10f, accent);
        p.Stroke({{c.x - body * 0.7f, c.y - body * 0.25f}, {c.x, c.y - body * 0.1f}, {c.x + body * 0.7f, c.y - body * 0.3f}},
                 body * 0.07f, shade);
        break;
    case 3:
        p.FillCircle({c.x - body * 0.30f, c.y - body * 0.25f}, body * 0.30f, shade);
        p.FillCircle({c.x + body * 0.35f, c.y + body * 0.30f}, body * 0.22f, shade);
        p.FillCircle({c.x + body * 0.10f, c.y - body * 0.55f}, body * 0.08f, accent);
        p.FillCircle({c.x - body * 0.45f, c.y + body * 0.40f}, body * 0.07f, accent);
        break;
    case 4:
        p.Stroke({{c.x - body * 0.6f, c.y + body * 0.4f},
                  {c.x - body * 0.1f, c.y},
                  {c.x + body * 0.2f, c.y + body * 0.2f},
                  {c.x + body * 0.6f, c.y - body * 0.4f}},
                 body * 0.06f, accent);
        p.Stroke({{c.x - body * 0.1f, c.y}, {c.x - body * 0.2f, c.y - body * 0.6f}}, body * 0.05f, accent);
        break;
    // Here the default draws planet 5, whereas in PaletteOf it stands for planet 1, so a new
    // planet needs a case in both switches.
    default:
        // The arc's radius is 1.12 × 0.86, about 0.96 of rad, which puts it outside the body but
        // close to the picture's edge.
        p.StrokeArc(c, body * 1.12f, 200.0f, 340.0f, body * 0.09f, accent);
        p.FillRect(Rect{c.x - body * 0.85f, c.y - body * 0.08f, body * 1.7f, body * 0.16f}, shade);
        break;
    }
    // A soft highlight top left.
    p.FillCircle({c.x - body * 0.40f, c.y + body * 0.42f}, body * 0.12f, Mul(Color(1, 1, 1, 0.35f), tintColor));
}
