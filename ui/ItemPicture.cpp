// Procedural item pictures.
#include "ui/ItemPicture.h"

#include <algorithm>
#include <cctype>

namespace {
// Draws an item as layered flat shapes, so no image file is involved. LookOf turns an item id into
// one row of a fixed table of colours plus a variant number, and Populate paints either an
// astronaut or a rocket from that row. Shapes are placed as fractions of the smaller side of the
// rectangle, so the picture scales without distortion. Later shapes cover earlier ones, which
// makes the order of the paint calls part of the drawing. Mul applies the graphic's colour to
// whatever is painted.
Color Mul(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// Row order matters, because LookOf indexes this table by the id's number. Changing the number of
// rows also changes the wrap-around: with seven rows an id ending in 8 gets the first row, with
// eight it would get the new one. The last value of a row is the variant Populate switches on.
const ItemPicture::Look looks[] = {
    {{0.96f, 0.96f, 0.98f, 1}, {0.95f, 0.55f, 0.20f, 1}, {0.20f, 0.28f, 0.45f, 1}, 0},  // classic white and orange
    {{0.70f, 0.74f, 0.82f, 1}, {0.98f, 0.85f, 0.35f, 1}, {0.12f, 0.16f, 0.30f, 1}, 1},  // lunar grey and yellow
    {{0.78f, 0.93f, 0.98f, 1}, {0.30f, 0.70f, 0.85f, 1}, {0.10f, 0.35f, 0.50f, 1}, 2},  // frost
    {{0.45f, 0.70f, 0.38f, 1}, {0.95f, 0.55f, 0.70f, 1}, {0.16f, 0.30f, 0.14f, 1}, 3},  // jungle
    {{0.22f, 0.20f, 0.22f, 1}, {1.00f, 0.45f, 0.15f, 1}, {0.60f, 0.10f, 0.05f, 1}, 1},  // magma
    {{0.80f, 0.60f, 0.30f, 1}, {0.55f, 0.35f, 0.20f, 1}, {0.95f, 0.85f, 0.60f, 1}, 2},  // steam brass
    {{0.55f, 0.35f, 0.85f, 1}, {0.40f, 0.95f, 0.85f, 1}, {0.20f, 0.10f, 0.35f, 1}, 3},  // nebula
};
}  // namespace

// Depends on the id alone, so an item keeps its look between runs. An id ending in 12 gives index
// 11, and 11 % 7 = 4 picks the magma row.
ItemPicture::Look ItemPicture::LookOf(const std::string& itemId)
{
    // The trailing number picks the look; ids without one are hashed.
    size_t digits = itemId.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(itemId[digits - 1])))
        --digits;
    int index = 0;
    if (digits < itemId.size())
        index = std::stoi(itemId.substr(digits)) - 1;
    else
        for (char c : itemId)
            index = index * 31 + static_cast<unsigned char>(c);
    const int n = static_cast<int>(std::size(looks));
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder. An id ending in 0 gives -1, which becomes 6, the last row.
    index = ((index % n) + n) % n;
    return looks[index];
}

void ItemPicture::Populate(UIPainter& p)
{
    RectTransform* rt = rectTransform();
    if (rt == nullptr)
        return;
    const Rect r = rt->rect();
    const float s = std::min(r.width, r.height);
    const Vector2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const Color tintColor = drawColor();
    const Look look = LookOf(itemId);
    const Color main = Mul(look.main, tintColor), trim = Mul(look.trim, tintColor), accent = Mul(look.accent, tintColor);
    const Color visor = Mul(Color(0.10f, 0.12f, 0.22f, 1.0f), tintColor);
    const Color shine = Mul(Color(1.0f, 1.0f, 1.0f, 0.85f), tintColor);
    // Builds a rectangle from its centre and size in units of s, with y pointing up. With s = 200,
    // R(0, -0.22, 0.62, 0.44) is 124 by 88, centred 44 below the middle.
    auto R = [&](float x, float y, float w, float h) {
        return Rect{c.x + x * s - w * s * 0.5f, c.y + y * s - h * s * 0.5f, w * s, h * s};
    };
    if (type == ItemType::Suit) {
        // Backpack, body, helmet, visor with a highlight; the variant adds antenna, ears, crest or stripes.
        p.FillRoundedRect(R(0.0f, -0.22f, 0.62f, 0.44f), 0.12f * s, accent);
        // Narrower than the backpack, so 0.05 of s of the accent colour stays visible on either
        // side.
        p.FillRoundedRect(R(0.0f, -0.25f, 0.52f, 0.42f), 0.14f * s, main);
        p.FillRoundedRect(R(0.0f, -0.16f, 0.52f, 0.06f), 0.03f * s, trim);
        p.FillCircle({c.x, c.y + 0.12f * s}, 0.27f * s, main);
        p.FillRoundedRect(R(0.0f, 0.12f, 0.38f, 0.24f), 0.11f * s, visor);
        p.FillCircle({c.x - 0.09f * s, c.y + 0.17f * s}, 0.035f * s, shine);
        switch (look.variant) {
        case 0:
            p.Stroke({{c.x + 0.16f * s, c.y + 0.33f * s}, {c.x + 0.22f * s, c.y + 0.45f * s}}, 0.025f * s, trim);
            p.FillCircle({c.x + 0.22f * s, c.y + 0.45f * s}, 0.04f * s, trim);
            break;
        case 1:
            p.FillCircle({c.x - 0.27f * s, c.y + 0.12f * s}, 0.06f * s, trim);
            p.FillCircle({c.x + 0.27f * s, c.y + 0.12f * s}, 0.06f * s, trim);
            break;
        case 2:
            p.FillTriangle({c.x - 0.08f * s, c.y + 0.36f * s}, {c.x + 0.08f * s, c.y + 0.36f * s}, {c.x, c.y + 0.48f * s}, trim);
            break;
        default:
            p.FillRoundedRect(R(-0.14f, -0.27f, 0.06f, 0.34f), 0.03f * s, trim);
            p.FillRoundedRect(R(0.14f, -0.27f, 0.06f, 0.34f), 0.03f * s, trim);
            break;
        }
        return;
    }
    // A rocket: fins, body, nose cone, window, flame; the variant changes fins and stripes.
    const float fin = look.variant == 1 ? 0.30f : 0.24f;
    // The outer tip lies at fin + 0.06 from the centre: 0.30 normally, 0.36 for variant 1. The
    // inner edge at 0.14 ends up under the body, whose half width is 0.15.
    p.FillTriangle({c.x - 0.14f * s, c.y - 0.05f * s}, {c.x - 0.14f * s, c.y - 0.30f * s},
                   {c.x - fin - 0.06f * s, c.y - 0.34f * s}, trim);
    p.FillTriangle({c.x + 0.14f * s, c.y - 0.30f * s}, {c.x + 0.14f * s, c.y - 0.05f * s},
                   {c.x + fin + 0.06f * s, c.y - 0.34f * s}, trim);
    p.FillTriangle({c.x - 0.09f * s, c.y - 0.45f * s}, {c.x + 0.09f * s, c.y - 0.45f * s}, {c.x, c.y - 0.30f * s},
                   Mul(Color(1.0f, 0.62f, 0.18f, 1.0f), tintColor));
    p.FillRoundedRect(R(0.0f, -0.05f, 0.30f, 0.56f), 0.14f * s, main);
    p.FillTriangle({c.x - 0.15f * s, c.y + 0.18f * s}, {c.x + 0.15f * s, c.y + 0.18f * s}, {c.x, c.y + 0.46f * s}, trim);
    // Variants 2 and 3 share this band; variant 3 gets a second, thinner one above it.
    if (look.variant >= 2)
        p.FillRect(R(0.0f, -0.20f, 0.30f, 0.05f), accent);
    if (look.variant == 3)
        p.FillRect(R(0.0f, -0.10f, 0.30f, 0.03f), accent);
    p.FillCircle({c.x, c.y + 0.04f * s}, 0.09f * s, accent);
    p.FillCircle({c.x, c.y + 0.04f * s}, 0.065f * s, Mul(Color(0.55f, 0.85f, 1.0f, 1.0f), tintColor));
    p.FillCircle({c.x - 0.025f * s, c.y + 0.065f * s}, 0.018f * s, shine);
    if (look.variant == 0)
        p.FillTriangle({c.x - 0.04f * s, c.y - 0.33f * s}, {c.x + 0.04f * s, c.y - 0.33f * s}, {c.x, c.y - 0.45f * s}, trim);
}
