// UIPainter: polygon clipping, the anti-aliasing fringe and the outlines of round shapes.
#include "platform/ui/UIPainter.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns shapes into coloured triangles in a UIDrawList. The fill methods build a convex outline
// and hand it to FillConvex, which cuts it with Clip and passes the result to Emit; Stroke sends a
// quad per segment the same way and adds discs at the joints. Emit writes a solid middle and a
// thin border fading to transparent, which smooths the edges. A flag on each vertex says whether
// the edge from it to the next gets that border, and must follow its edge through every step.
// TexturedQuad writes straight to the list.
constexpr float pi = 3.14159265358979f;

// Positive when b lies counter-clockwise from a; this sign is how winding is told.
float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

// The edge from (0, 0) to (1, 0) gives (0, -1), pointing below it. An edge without length gives a
// zero vector instead of a division by zero.
Vector2 EdgeNormal(const Vector2& a, const Vector2& b)
{
    const Vector2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0.0f)
        return Vector2(0.0f);
    // Outward for a counter-clockwise polygon.
    return Vector2(d.y, -d.x) / len;
}
}  // namespace

UIPainter::UIPainter(UIDrawList& list_, const Matrix4& localToTarget, UISpace space_, float pixelsPerUnit, float alpha_,
                     bool clipEnabled_, const UIRectInt& clip_)
    : list(list_), toTarget(localToTarget), space(space_), pixelScale(pixelsPerUnit > 1e-6f ? pixelsPerUnit : 1e-6f),
      alpha(alpha_), clipEnabled(clipEnabled_), clip(clip_)
{}

Vector3 UIPainter::ToTarget(const Vector2& p) const
{
    Vector3 v(toTarget * Vector4(p.x, p.y, 0.0f, 1.0f));
    if (space == UISpace::Screen)
        v.z = 0.0f;
    return v;
}

// Points outside the mapped rectangle, such as the outer fringe, get coordinates beyond the uv
// range, as nothing is clamped here. With a rectangle of 100 by 100 and the full texture, (25,
// 100) gives (0.25, 0).
Vector2 UIPainter::UvAt(const UITextureMapping* texture, const Vector2& p) const
{
    if (texture == nullptr || texture->from.width == 0.0f || texture->from.height == 0.0f)
        return Vector2(0.0f);
    const float fx = (p.x - texture->from.x) / texture->from.width;
    const float fy = (p.y - texture->from.y) / texture->from.height;
    // Local y grows upwards, texture v downwards.
    return Vector2(texture->uv.x + fx * texture->uv.width, texture->uv.y + (1.0f - fy) * texture->uv.height);
}

// Cuts the polygon by one half-plane after another, each working on the previous result. A point
// is kept where its dot product with the normal is at least the offset. The result may have fewer
// than three points, which Emit drops.
std::vector<UIPainter::ClipVertex> UIPainter::Clip(std::vector<ClipVertex> polygon) const
{
    for (const UIHalfPlane& plane : clipPlanes) {
        if (polygon.size() < 3)
            break;
        std::vector<ClipVertex> out;
        out.reserve(polygon.size() + 2);
        for (size_t i = 0; i < polygon.size(); ++i) {
            const ClipVertex& cur = polygon[i];
            const ClipVertex& next = polygon[(i + 1) % polygon.size()];
            const float dc = glm::dot(plane.normal, cur.p) - plane.offset;
            const float dn = glm::dot(plane.normal, next.p) - plane.offset;
            const bool curIn = dc >= 0.0f;
            const bool nextIn = dn >= 0.0f;
            if (curIn)
                out.push_back(cur);
            if (curIn != nextIn) {
                // The two distances have different signs here, so the divisor isn't zero.
                // Distances of 3 and -1 cut the edge at 0.75 of its length.
                const float t = dc / (dc - dn);
                const Vector2 at = cur.p + (next.p - cur.p) * t;
                // Leaving: the way on runs along the cut. Entering: along the original edge.
                out.push_back(ClipVertex{at, curIn ? false : cur.fringe});
            }
        }
        polygon = std::move(out);
    }
    return polygon;
}

void UIPainter::FillConvex(const std::vector<Vector2>& polygon, const Color& color, const UITextureMapping* texture,
                           float feather)
{
    if (polygon.size() < 3 || color.a * alpha <= 0.0f)
        return;
    std::vector<ClipVertex> vertices;
    vertices.reserve(polygon.size());
    for (const Vector2& p : polygon)
        vertices.push_back(ClipVertex{p, true});
    // A negative feather asks for the default of one pixel(); zero gives hard edges.
    Emit(Clip(std::move(vertices)), color, texture, feather < 0.0f ? pixel() : feather);
}

void UIPainter::Emit(const std::vector<ClipVertex>& input, const Color& color, const UITextureMapping* texture, float feather)
{
    // Drop repeated points: they have no edge normal.
    std::vector<ClipVertex> poly;
    poly.reserve(input.size());
    const float eps = pixel() * 1e-3f;
    for (const ClipVertex& v : input)
        if (poly.empty() || glm::length(v.p - poly.back().p) > eps)
            poly.push_back(v);
    // An outline that ends where it began would have an edge without length between its last and
    // first points.
    while (poly.size() > 1 && glm::length(poly.front().p - poly.back().p) <= eps) {
        poly.front().fringe = poly.front().fringe && poly.back().fringe;
        poly.pop_back();
    }
    const size_t n = poly.size();
    if (n < 3)
        return;
    // Sums to twice the signed area: negative means clockwise, near zero means there is nothing to
    // fill.
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i)
        area += Cross(poly[i].p, poly[(i + 1) % n].p);
    if (std::fabs(area) <= eps * eps)
        return;
    if (area < 0.0f) {
        // Mirrored input (a negative scale upstream of the caller): flip to counter-clockwise,
        // keeping each edge's fringe flag on the same edge.
        std::vector<ClipVertex> flipped(n);
        for (size_t i = 0; i < n; ++i) {
            flipped[i].p = poly[n - 1 - i].p;
            // A flag belongs to the edge leaving its vertex, so reversing shifts it by one. With
            // four points, new vertex 0 is old 3 and its edge now runs to old 2, so it takes the
            // flag of old 2.
            flipped[i].fringe = poly[(2 * n - 2 - i) % n].fringe;
        }
        poly = std::move(flipped);
    }

    // Vertex offsets: the miter of the neighbouring fringed edges.
    std::vector<Vector2> offsets(n, Vector2(0.0f));
    for (size_t i = 0; i < n; ++i) {
        const size_t prev = (i + n - 1) % n;
        const bool inEdge = poly[prev].fringe;
        const bool outEdge = poly[i].fringe;
        const Vector2 n0 = EdgeNormal(poly[prev].p, poly[i].p);
        const Vector2 n1 = EdgeNormal(poly[i].p, poly[(i + 1) % n].p);
        if (inEdge && outEdge) {
            // The offset must move both edges out by the same distance, so it is longer than 1 at
            // a corner. At a right angle the unit miter has a dot product of 0.707 with each
            // normal, giving a length of 1.41; the floor of 0.5 limits it to 2.
            Vector2 m = n0 + n1;
            const float len = glm::length(m);
            if (len > 1e-6f) {
                m /= len;
                const float d = std::max(glm::dot(m, n0), 0.5f);  // caps spikes at sharp corners
                offsets[i] = m / d;
            }
        } else if (inEdge) {
            offsets[i] = n0;
        } else if (outEdge) {
            offsets[i] = n1;
        }
    }

    const Color solid{color.r, color.g, color.b, color.a * alpha};
    // Keeps the colour and drops only the alpha, so the border fades without darkening.
    const Color clear{color.r, color.g, color.b, 0.0f};
    const uint32_t solidPacked = PackUIColor(solid);
    const uint32_t clearPacked = PackUIColor(clear);
    list.SetState(space, texture != nullptr ? texture->texture : nullptr, clipEnabled, clip);

    // The fade straddles the true edge, half inside and half outside, so the shape keeps its
    // apparent size.
    const float half = feather * 0.5f;
    std::vector<uint32_t> inner(n), outer(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 in = poly[i].p - offsets[i] * half;
        inner[i] = list.AddVertex(ToTarget(in), UvAt(texture, in), solidPacked);
    }
    // A fan from the first vertex, which fills correctly only if the polygon is convex.
    for (size_t i = 1; i + 1 < n; ++i)
        list.AddTriangle(inner[0], inner[i], inner[i + 1]);
    bool anyFringe = false;
    for (const ClipVertex& v : poly)
        anyFringe = anyFringe || v.fringe;
    if (!anyFringe || feather <= 0.0f)
        return;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 out = poly[i].p + offsets[i] * half;
        outer[i] = list.AddVertex(ToTarget(out), UvAt(texture, out), clearPacked);
    }
    // Each fringed edge gets a strip of two triangles from solid to clear. Edges cut by a clip
    // plane are skipped and stay sharp, as are the ends of strokes hidden under a joint.
    for (size_t i = 0; i < n; ++i) {
        if (!poly[i].fringe)
            continue;
        const size_t j = (i + 1) % n;
        list.AddTriangle(inner[i], inner[j], outer[j]);
        list.AddTriangle(inner[i], outer[j], outer[i]);
    }
}

int UIPainter::SegmentsForArc(float radius, float degrees) const
{
    const float rPixels = std::fabs(radius) * pixelScale;
    if (rPixels <= 0.5f)
        return 1;
    // Chords stay within a sixth of a pixel of the true curve.
    const float cosine = std::clamp(1.0f - 0.16f / rPixels, -1.0f, 1.0f);
    // A chord spanning angle s strays r * (1 - cos(s / 2)) from its arc; this solves for s. At a
    // radius of 16 pixels the step is about 0.283, so a quarter circle takes 6 segments. The floor
    // and the cap of 256 bound the count for huge radii.
    const float step = std::max(2.0f * std::acos(cosine), 0.02f);
    const int segments = static_cast<int>(std::ceil(std::fabs(degrees) * pi / 180.0f / step));
    return std::clamp(segments, 1, 256);
}

std::vector<Vector2> UIPainter::RoundedRectOutline(const Rect& r, float radius) const
{
    // A radius beyond half the shorter side is cut back to it, which gives fully round ends.
    const float rad = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    std::vector<Vector2> points;
    if (rad <= pixel() * 0.25f) {
        points = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
        return points;
    }
    const int segments = SegmentsForArc(rad, 90.0f);
    // Points slightly outside the arc, so each chord's triangle has the area of its sector:
    // the polygon covers as much as the true curve.
    const float step = 90.0f / float(segments) * pi / 180.0f;
    // Follows from setting the triangle's area, R * R * sin(step) / 2, equal to the sector's, r *
    // r * step / 2. With 6 segments per corner the points move out by about 0.6 percent.
    const float outer = rad * std::sqrt(step / std::sin(step));
    const Vector2 centers[4] = {{r.x + r.width - rad, r.y + rad},
                                {r.x + r.width - rad, r.y + r.height - rad},
                                {r.x + rad, r.y + r.height - rad},
                                {r.x + rad, r.y + rad}};
    // Corners run bottom right, top right, top left, bottom left, so the outline is
    // counter-clockwise.
    const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= segments; ++s) {
            const float a = (starts[c] + 90.0f * float(s) / float(segments)) * pi / 180.0f;
            // The ends of each arc keep the true radius, so they lie on the straight sides and
            // don't bulge past them.
            const float reach = (s == 0 || s == segments) ? rad : outer;
            points.emplace_back(centers[c].x + std::cos(a) * reach, centers[c].y + std::sin(a) * reach);
        }
    return points;
}

std::vector<Vector2> UIPainter::EllipseOutline(const Rect& r) const
{
    // At least 8 segments keep the step at 45 degrees or less; with 1 or 2 the sine below would be
    // about zero and the factor would blow up.
    const int segments = std::max(SegmentsForArc(std::max(r.width, r.height) * 0.5f, 360.0f), 8);
    const Vector2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const float step = 2.0f * pi / float(segments);
    const float k = std::sqrt(step / std::sin(step));  // area-true polygon, as for rounded corners
    std::vector<Vector2> points;
    points.reserve(size_t(segments));
    for (int s = 0; s < segments; ++s) {
        const float a = step * float(s);
        points.emplace_back(c.x + std::cos(a) * r.width * 0.5f * k, c.y + std::sin(a) * r.height * 0.5f * k);
    }
    return points;
}

void UIPainter::FillRect(const Rect& r, const Color& color, const UITextureMapping* texture)
{
    FillConvex({{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}}, color, texture);
}

void UIPainter::FillRoundedRect(const Rect& r, float radius, const Color& color, const UITextureMapping* texture, float feather)
{
    FillConvex(RoundedRectOutline(r, radius), color, texture, feather);
}

void UIPainter::FillCircle(const Vector2& center, float radius, const Color& color)
{
    FillEllipse(Rect{center.x - radius, center.y - radius, radius * 2.0f, radius * 2.0f}, color);
}

void UIPainter::FillEllipse(const Rect& r, const Color& color, const UITextureMapping* texture)
{
    FillConvex(EllipseOutline(r), color, texture);
}

void UIPainter::FillTriangle(const Vector2& a, const Vector2& b, const Vector2& c, const Color& color)
{
    if (Cross(b - a, c - a) < 0.0f)
        FillConvex({a, c, b}, color);
    else
        FillConvex({a, b, c}, color);
}

void UIPainter::Stroke(const std::vector<Vector2>& points, float thickness, const Color& color, Cap cap, bool closed)
{
    // The empty check also protects n - 1 below, which would wrap round for an unsigned zero.
    if (points.empty() || thickness <= 0.0f)
        return;
    const float half = thickness * 0.5f;
    const size_t n = points.size();
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[(i + 1) % n];
        const Vector2 d = b - a;
        const float len = glm::length(d);
        // Repeated points have no direction, so they add no quad. A single point with round caps
        // still becomes a dot from the loop below.
        if (len <= 0.0f)
            continue;
        const Vector2 side = Vector2(-d.y, d.x) / len * half;
        // The order is counter-clockwise, with the two long sides fringed. The end edges start out
        // plain, since a border there would lie under the joints.
        std::vector<ClipVertex> quad = {{a - side, true}, {b - side, false}, {b + side, true}, {a + side, false}};
        // Butt ends need their own fringe; elsewhere a round joint covers the square end.
        const bool firstEnd = !closed && i == 0 && cap == Cap::Butt;
        const bool lastEnd = !closed && i + 1 == segments && cap == Cap::Butt;
        quad[1].fringe = lastEnd;
        quad[3].fringe = firstEnd;
        Emit(Clip(std::move(quad)), color, nullptr, pixel());
    }
    // A disc at each inner point fills the wedge between two segments. Open ends get one only with
    // round caps; a closed line gets one at every point.
    for (size_t i = 0; i < n; ++i) {
        const bool end = !closed && (i == 0 || i + 1 == n);
        if (end && cap == Cap::Butt)
            continue;
        FillCircle(points[i], half, color);
    }
}

void UIPainter::StrokeArc(const Vector2& center, float radius, float fromDegrees, float toDegrees, float thickness,
                          const Color& color)
{
    // Counts segments at the stroke's outer edge, where the chords are longest. Angles run
    // counter-clockwise from the positive x axis.
    const int segments = std::max(SegmentsForArc(radius + thickness * 0.5f, toDegrees - fromDegrees), 2);
    std::vector<Vector2> points;
    for (int s = 0; s <= segments; ++s) {
        const float a = (fromDegrees + (toDegrees - fromDegrees) * float(s) / float(segments)) * pi / 180.0f;
        points.emplace_back(center.x + std::cos(a) * radius, center.y + std::sin(a) * radius);
    }
    Stroke(points, thickness, color, Cap::Round);
}

// The corners go to the list as they are, with no half-plane cut and no soft border; the clip
// rectangle is still passed along.
void UIPainter::TexturedQuad(const Rect& r, const Rect& uv, const std::shared_ptr<const UITexture>& texture, const Color& color,
                             bool snapToPixels)
{
    const Color c{color.r, color.g, color.b, color.a * alpha};
    if (c.a <= 0.0f)
        return;
    const uint32_t packed = PackUIColor(c);
    list.SetState(space, texture, clipEnabled, clip);
    // uv y runs downwards: the quad's top edge samples uv.y.
    Vector3 corners[4] = {ToTarget({r.x, r.y}), ToTarget({r.x + r.width, r.y}), ToTarget({r.x + r.width, r.y + r.height}),
                          ToTarget({r.x, r.y + r.height})};
    if (snapToPixels && space == UISpace::Screen) {
        // Moves all four corners by the rounding of the lower-left one, so the size doesn't
        // change: a corner at 10.3 shifts the whole quad by -0.3.
        const Vector3 shift(std::round(corners[0].x) - corners[0].x, std::round(corners[0].y) - corners[0].y, 0.0f);
        for (Vector3& corner : corners)
            corner += shift;
    }
    const uint32_t a = list.AddVertex(corners[0], {uv.x, uv.y + uv.height}, packed);
    const uint32_t b = list.AddVertex(corners[1], {uv.x + uv.width, uv.y + uv.height}, packed);
    const uint32_t cc = list.AddVertex(corners[2], {uv.x + uv.width, uv.y}, packed);
    const uint32_t d = list.AddVertex(corners[3], {uv.x, uv.y}, packed);
    list.AddTriangle(a, b, cc);
    list.AddTriangle(a, cc, d);
}
