// MeshBuilder: the procedural primitives. Triangles wind counter-clockwise about their outward
// normal (cross(b - a, c - a) points out); the GL side accounts for the mirrored view.
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace {
constexpr float Pi = Mathf::PI;

// Appends to a mesh held by reference, so that mesh must outlive the writer. Vertex grows the four
// vertex arrays together, which keeps them the same length, and returns the index that Tri and
// Quad take. The colour is fixed per writer; Disc recolours its rim afterwards for that reason.
struct Writer {
    Mesh& m;
    Color color;
    uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv = Vector2(0.0f))
    {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(color);
        m.uv.push_back(uv);
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c)
    {
        m.triangles.push_back(a);
        m.triangles.push_back(b);
        m.triangles.push_back(c);
    }
    // A flat triangle with its own vertices, wound to face `outward`.
    void FlatTri(Vector3 a, Vector3 b, Vector3 c, const Vector3& outward)
    {
        // The cross product points to the side from which a, b, c runs counter-clockwise. If that
        // is the wrong side, swapping b and c reverses the winding, and negating n keeps it in
        // step with the new order.
        Vector3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, outward) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        n = Vec3::Normalized(n);
        // The order in which the three Vertex calls run is unspecified, so the corners may be
        // stored in any order. The winding still holds, because each returned index belongs to its
        // own corner.
        Tri(Vertex(a, n), Vertex(b, n), Vertex(c, n));
    }
    // Quad a-b-c-d in order around, wound to face `outward`, with shared per-vertex normals.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vector3& outward)
    {
        // Just a, b, c are tested and the result decides both triangles, so the four corners
        // should be roughly flat and convex. A collapsed quad gives a zero cross product and keeps
        // the order it was passed in.
        const Vector3 n = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        if (glm::dot(n, outward) >= 0.0f) {
            Tri(a, b, c);
            Tri(a, c, d);
        } else {
            Tri(a, c, b);
            Tri(a, d, c);
        }
    }
};

// A grid of (rings+1) x (segments+1) vertices over a surface of revolution about y, given the
// profile (radius, height, normal in the profile plane) per ring, bottom to top.
struct ProfilePoint {
    float radius, y;
    Vector2 normal;  // (outward in the plane, up)
};
void Revolve(Writer& w, const std::vector<ProfilePoint>& profile, int segments)
{
    // Remembering where this surface starts lets it follow vertices already in the mesh. Segments
    // must be at least 1, since the angle is divided by it, and a profile of fewer than two points
    // produces no triangles.
    const uint32_t base = static_cast<uint32_t>(w.m.vertices.size());
    for (const ProfilePoint& p : profile) {
        // The loop includes s == segments, which repeats the first position with u = 1 instead of
        // 0. Without that extra column the last strip would run its texture coordinate backwards
        // to 0.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            // The second texture coordinate is the raw profile height, so it is not confined to
            // 0..1.
            w.Vertex(Vector3(p.radius * ca, p.y, p.radius * sa),
                     Vec3::Normalized(Vector3(p.normal.x * ca, p.normal.y, p.normal.x * sa)),
                     Vector2(static_cast<float>(s) / static_cast<float>(segments), p.y));
        }
    }
    // Vertices lie ring after ring, row to a ring. With 4 segments row is 5, so for base 0, r = 1
    // and s = 2 the cell's corners are a = 7, b = 8, c = 13 and d = 12.
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = base + static_cast<uint32_t>(r) * row + s, b = a + 1, c = a + row + 1, d = a + row;
            // Going up the profile and around by +angle: (a, d, c) faces out for this parametrisation.
            const Vector3 pa = w.m.vertices[a], pb = w.m.vertices[b], pc = w.m.vertices[c], pd = w.m.vertices[d];
            const Vector3 mid = (pa + pb + pc + pd) * 0.25f;
            // Normals from two opposite corners serve as the outward direction for both triangles.
            // Winding therefore follows the profile's normals, and stays right where the profile
            // runs downward, as on the inner half of a torus.
            const Vector3 out = w.m.normals[a] + w.m.normals[c];
            (void)mid;
            // Skip degenerate triangles at poles.
            if (glm::length(glm::cross(pd - pa, pc - pa)) > 1e-12f)
                glm::dot(glm::cross(pd - pa, pc - pa), out) >= 0 ? w.Tri(a, d, c) : w.Tri(a, c, d);
            // The two halves of a cell are tested separately because one can collapse alone: at
            // the tip of Cone c and d coincide, so the first triangle is dropped and this one
            // remains.
            if (glm::length(glm::cross(pc - pa, pb - pa)) > 1e-12f)
                glm::dot(glm::cross(pc - pa, pb - pa), out) >= 0 ? w.Tri(a, c, b) : w.Tri(a, b, c);
        }
    }
}

// A flat cap (fan) at height y facing up (+1) or down (-1).
void Cap(Writer& w, float radius, float y, float facing, int segments)
{
    // The cap writes its own vertices with a straight up or down normal, even where a wall has the
    // same rim positions. Sharing them would blend the normals and blur the hard edge.
    const Vector3 n(0.0f, facing, 0.0f);
    const uint32_t centre = w.Vertex(Vector3(0.0f, y, 0.0f), n, Vector2(0.5f));
    const uint32_t first = static_cast<uint32_t>(w.m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
        w.Vertex(Vector3(radius * std::cos(a), y, radius * std::sin(a)), n,
                 Vector2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t a = first + s, b = first + s + 1;
        // Rising angles run from +x toward +z, and (1, 0, 0) x (0, 0, 1) is (0, -1, 0), so an
        // upward cap ends up as centre, b, a and a downward one as centre, a, b.
        const Vector3 c = glm::cross(w.m.vertices[a] - w.m.vertices[centre], w.m.vertices[b] - w.m.vertices[centre]);
        glm::dot(c, n) >= 0 ? w.Tri(centre, a, b) : w.Tri(centre, b, a);
    }
}

// Outline of a rounded rectangle in the xz plane, counter-clockwise seen from +y.
std::vector<Vector2> RoundedRectOutline(float width, float depth, float r, int cornerSteps)
{
    // Limits the radius so that the corner centres cannot cross over. Width 4, depth 2 and r = 3
    // give r = 1, hx = 1 and hz = 0, a shape with two straight sides.
    r = std::min({r, width * 0.5f, depth * 0.5f});
    const float hx = width * 0.5f - r, hz = depth * 0.5f - r;
    const std::array<Vector2, 4> centres{Vector2(hx, hz), Vector2(-hx, hz), Vector2(-hx, -hz), Vector2(hx, -hz)};
    std::vector<Vector2> pts;
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= cornerSteps; ++i) {
            // Corner c sweeps from c to c + 1 quarter turns: with 4 steps, corner 1 at i = 2 lies
            // at 135 degrees. One arc ends in the direction where the next begins, so joining the
            // two points draws the straight side. Where that side has no length the points
            // coincide, and callers must cope with duplicates.
            const float a = (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(cornerSteps)) * Pi * 0.5f;
            pts.push_back(centres[static_cast<size_t>(c)] + Vector2(std::cos(a), std::sin(a)) * r);
        }
    }
    return pts;
}
}  // namespace

namespace MeshBuilder {

Mesh RoundedBox(const Vector3& size, float bevel, const Color& color, int segments)
{
    Mesh mesh;
    mesh.name = "RoundedBox";
    Writer w{mesh, color};
    const Vector3 h = size * 0.5f;
    // A bevel above half the smallest side would make the inner box negative and break the clamp
    // against it below.
    bevel = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}));
    segments = std::max(1, segments);
    const Vector3 inner = h - Vector3(bevel);
    // Grid coordinates along one axis: the bevel band at each end spaced by equal angles, and
    // the flat middle as one step.
    auto coords = [&](float half) {
        std::vector<float> c;
        for (int k = 0; k <= segments; ++k) {
            // Theta falls from 45 degrees to 0, so the first coordinate is the outer edge and the
            // last is where the flat part starts. For half = 1, bevel = 0.2 and 2 segments this
            // gives -1, about -0.883 and -0.8.
            const float theta = 0.25f * Pi * (1.0f - static_cast<float>(k) / static_cast<float>(segments));
            c.push_back(-half + bevel - bevel * std::tan(theta));
        }
        // Counting k down mirrors the first band while keeping the list ascending; the gap between
        // the two bands is the flat middle.
        for (int k = segments; k >= 0; --k) {
            const float theta = 0.25f * Pi * (1.0f - static_cast<float>(k) / static_cast<float>(segments));
            c.push_back(half - bevel + bevel * std::tan(theta));
        }
        return c;
    };
    // Each face: its normal axis and the two tangent axes.
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // Cyclic axes make u x v point along +axis; for axis 1 they are u = 2 and v = 0.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const std::vector<float> cu = coords(h[u]), cv = coords(h[v]);
            const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
            for (float fv : cv) {
                for (float fu : cu) {
                    Vector3 p(0.0f);
                    p[axis] = static_cast<float>(sign) * h[axis];
                    p[u] = fu;
                    p[v] = fv;
                    // The nearest point of the inner box is the centre of the rounding, and the
                    // surface lies one bevel away from it. For a cube of size 2 with bevel 0.2,
                    // the corner (1, 1, 1) clamps to 0.8 per axis and ends near 0.915 per axis.
                    const Vector3 clamped = glm::clamp(p, -inner, inner);
                    Vector3 n = p - clamped;
                    Vector3 face(0.0f);
                    face[axis] = static_cast<float>(sign);
                    // With a zero bevel p already lies on the inner box, the difference has no
                    // length and cannot be normalised, so the plain face normal is used and the
                    // edges stay sharp.
                    n = glm::length(n) > 1e-7f ? glm::normalize(n) : face;
                    // Neighbouring faces own separate vertices, but along a shared edge they start
                    // from the same p and so reach the same position and normal. That hides the
                    // seam when the bevel is not zero.
                    w.Vertex(clamped + n * bevel, n, Vector2((fu / size[u]) + 0.5f, (fv / size[v]) + 0.5f));
                }
            }
            Vector3 outward(0.0f);
            outward[axis] = static_cast<float>(sign);
            const uint32_t row = static_cast<uint32_t>(cu.size());
            for (uint32_t j = 0; j + 1 < cv.size(); ++j)
                for (uint32_t i = 0; i + 1 < row; ++i) {
                    const uint32_t a = base + j * row + i;
                    // The face axis is enough to orient the bevel cells as well, since they lean
                    // no more than about 45 degrees away from it.
                    w.Quad(a, a + 1, a + row + 1, a + row, outward);
                }
        }
    }
    return mesh;
}

Mesh Box(const Vector3& size, const Color& color)
{
    // Six quads of their own (sharp edges), twelve triangles.
    Mesh mesh;
    mesh.name = "Box";
    Writer w{mesh, color};
    const Vector3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vector3 n(0.0f);
            n[axis] = static_cast<float>(sign);
            uint32_t idx[4];
            // The signs walk around the perimeter, as Quad expects. This order faces +axis, so for
            // sign = -1 Quad reverses it.
            const float du[4] = {-1, 1, 1, -1}, dv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                Vector3 p(0.0f);
                p[axis] = static_cast<float>(sign) * h[axis];
                p[u] = du[k] * h[u];
                p[v] = dv[k] * h[v];
                idx[k] = w.Vertex(p, n, Vector2(du[k] * 0.5f + 0.5f, dv[k] * 0.5f + 0.5f));
            }
            w.Quad(idx[0], idx[1], idx[2], idx[3], n);
        }
    return mesh;
}

Mesh Cylinder(float radius, float height, const Color& color, int segments)
{
    Mesh mesh;
    mesh.name = "Cylinder";
    Writer w{mesh, color};
    const float h = height * 0.5f;
    // Both rings use a purely sideways normal, so the wall shades round while the separate caps
    // keep a sharp rim. With 16 segments the wall has 34 vertices and the caps 18 each.
    Revolve(w, {{radius, -h, {1, 0}}, {radius, h, {1, 0}}}, segments);
    Cap(w, radius, h, 1.0f, segments);
    Cap(w, radius, -h, -1.0f, segments);
    return mesh;
}

Mesh Cone(float radius, float height, const Color& color, int segments)
{
    Mesh mesh;
    mesh.name = "Cone";
    Writer w{mesh, color};
    // The side runs along (-radius, height), and (height, radius) is perpendicular to it. Radius 3
    // and height 4 give the normal (0.8, 0.6). Radius and height must not both be zero.
    const Vector2 n = glm::normalize(Vector2(height, radius));
    Revolve(w, {{radius, 0.0f, n}, {0.0f, height, n}}, segments);
    Cap(w, radius, 0.0f, -1.0f, segments);
    return mesh;
}

Mesh Ellipsoid(const Vector3& radii, const Color& color, int segments, int rings)
{
    Mesh mesh;
    mesh.name = "Sphere";
    Writer w{mesh, color};
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        // Phi climbs from -90 to +90 degrees on a unit sphere, where the position doubles as the
        // normal.
        const float phi = -0.5f * Pi + Pi * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({std::cos(phi), std::sin(phi), {std::cos(phi), std::sin(phi)}});
    }
    Revolve(w, profile, segments);
    // Scale into the ellipsoid; normals by the inverse scale.
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        mesh.vertices[i] *= radii;
        // Dividing by the radii keeps the normal square to the stretched surface, so no radius may
        // be zero. With radii (2, 1, 1), the point (0.6, 0.8, 0) moves to (1.2, 0.8, 0) and its
        // normal becomes about (0.35, 0.94, 0).
        mesh.normals[i] = Vec3::Normalized(mesh.normals[i] / radii);
    }
    return mesh;
}

Mesh Sphere(float radius, const Color& color, int segments, int rings)
{
    return Ellipsoid(Vector3(radius), color, segments, rings);
}

Mesh Capsule(float radius, float height, const Color& color, int segments)
{
    Mesh mesh;
    mesh.name = "Capsule";
    Writer w{mesh, color};
    // Half the length of the straight part. Radius 0.5 and height 2 give 0.5, which puts the top
    // at y = 1. A height below twice the radius gives 0 and a full sphere, taller than the height
    // asked for.
    const float half = std::max(0.0f, height * 0.5f - radius);
    const int rings = std::max(2, segments / 2);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float phi = -0.5f * Pi + 0.5f * Pi * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(phi), -half + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}});
    }
    // The upper half starts with its own ring at phi = 0, whose normal matches the last ring of
    // the lower half. Revolve joins the two rings, and that strip is the straight wall.
    for (int r = 0; r <= rings; ++r) {
        const float phi = 0.5f * Pi * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(phi), half + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}});
    }
    Revolve(w, profile, segments);
    return mesh;
}

Mesh Lathe(const std::vector<Vector2>& profile, const Color& color, int segments)
{
    Mesh mesh;
    mesh.name = "Lathe";
    Writer w{mesh, color};
    std::vector<ProfilePoint> points;
    for (size_t i = 0; i < profile.size(); ++i) {
        // Inner points take their slope from both neighbours, which smooths the bend; the ends use
        // their single neighbour. The size() - 1 cannot wrap, because an empty profile never
        // enters the loop.
        const Vector2 prev = profile[i == 0 ? 0 : i - 1], next = profile[std::min(i + 1, profile.size() - 1)];
        // A rising tangent (0, 1) gives the normal (1, 0), while a falling one gives (-1, 0). The
        // points must therefore run bottom to top along an outer wall, or normals and winding both
        // turn inward.
        const Vector2 t = next - prev;
        // The profile's outward normal: its tangent turned a quarter toward +radius.
        Vector2 n = glm::length(t) > 1e-7f ? glm::normalize(Vector2(t.y, -t.x)) : Vector2(1, 0);
        points.push_back({profile[i].x, profile[i].y, n});
    }
    Revolve(w, points, segments);
    return mesh;
}

Mesh Star(float outerRadius, float innerRadius, float thickness, const Color& color)
{
    Mesh mesh;
    mesh.name = "Star";
    Writer w{mesh, color};
    std::array<Vector3, 10> rim;
    for (int i = 0; i < 10; ++i) {
        // Starts at 90 degrees so the first tip points up, then steps by 36 degrees. Even points
        // are tips and odd points are notches.
        const float a = 0.5f * Pi + static_cast<float>(i) * Pi / 5.0f;
        const float r = i % 2 == 0 ? outerRadius : innerRadius;
        rim[static_cast<size_t>(i)] = Vector3(r * std::cos(a), r * std::sin(a), 0.0f);
    }
    const float halfT = thickness * 0.5f, bulge = thickness * 0.45f;
    for (int side = -1; side <= 1; side += 2) {
        // The centre stands 0.95 of the thickness from the middle plane and the rim 0.5, so the
        // star is 1.9 times the thickness deep at its centre.
        const Vector3 centre(0.0f, 0.0f, static_cast<float>(side) * (halfT + bulge));
        for (size_t i = 0; i < 10; ++i) {
            const Vector3 a = rim[i] + Vector3(0, 0, static_cast<float>(side) * halfT);
            const Vector3 b = rim[(i + 1) % 10] + Vector3(0, 0, static_cast<float>(side) * halfT);
            // Outward: away from the star's middle, toward this side.
            const Vector3 out = Vec3::Normalized((a + b) * 0.5f) * 0.3f + Vector3(0, 0, static_cast<float>(side));
            w.FlatTri(centre, a, b, out);
        }
    }
    for (size_t i = 0; i < 10; ++i) {
        const Vector3 a = rim[i], b = rim[(i + 1) % 10];
        const Vector3 edge = b - a;
        const Vector3 out = Vec3::Normalized(glm::cross(edge, Vector3(0, 0, 1)));
        const Vector3 mid = (a + b) * 0.5f;
        // The middle of an edge, seen from the origin, tells which of the two perpendiculars
        // points away from the star.
        const Vector3 outward = glm::dot(out, mid) >= 0 ? out : -out;
        w.FlatTri(a + Vector3(0, 0, -halfT), b + Vector3(0, 0, -halfT), b + Vector3(0, 0, halfT), outward);
        w.FlatTri(a + Vector3(0, 0, -halfT), b + Vector3(0, 0, halfT), a + Vector3(0, 0, halfT), outward);
    }
    return mesh;
}

Mesh Torus(float majorRadius, float minorRadius, const Color& color, int segments, int sides)
{
    Mesh mesh;
    mesh.name = "Torus";
    Writer w{mesh, color};
    std::vector<ProfilePoint> profile;
    for (int s = 0; s <= sides; ++s) {
        // The angle goes once around the tube from its inner side, through bottom, outside and
        // top, and the last point repeats the first to close it. Keep majorRadius above
        // minorRadius, or some ring radii turn negative.
        const float a = -Pi + 2.0f * Pi * static_cast<float>(s) / static_cast<float>(sides);
        profile.push_back({majorRadius + minorRadius * std::cos(a), minorRadius * std::sin(a), {std::cos(a), std::sin(a)}});
    }
    Revolve(w, profile, segments);
    return mesh;
}

Mesh Disc(float radius, const Color& center, const Color& edge, int segments)
{
    Mesh mesh;
    mesh.name = "Disc";
    Writer w{mesh, center};
    Cap(w, radius, 0.0f, 1.0f, segments);
    // Relies on Cap writing the centre vertex first: index 0 keeps the centre colour and the rest
    // are rim vertices.
    for (size_t i = 1; i < mesh.colors.size(); ++i)
        mesh.colors[i] = edge;
    return mesh;
}

Mesh Quad(float width, float height, const Color& color)
{
    Mesh mesh;
    mesh.name = "Quad";
    Writer w{mesh, color};
    const float x = width * 0.5f, y = height * 0.5f;
    const Vector3 n(0, 0, -1);
    const uint32_t a = w.Vertex({-x, -y, 0}, n, {0, 0}), b = w.Vertex({x, -y, 0}, n, {1, 0});
    const uint32_t c = w.Vertex({x, y, 0}, n, {1, 1}), d = w.Vertex({-x, y, 0}, n, {0, 1});
    // The corners run counter-clockwise as seen from +z, so against a -z normal the writer
    // reverses them into 0, 2, 1 and 0, 3, 2.
    w.Quad(a, b, c, d, n);
    return mesh;
}

Mesh RoundedPlate(float width, float depth, float height, float cornerRadius, const Color& color)
{
    Mesh mesh;
    mesh.name = "RoundedPlate";
    Writer w{mesh, color};
    const std::vector<Vector2> outline = RoundedRectOutline(width, depth, cornerRadius, 4);
    const size_t n = outline.size();
    for (int top = 0; top <= 1; ++top) {
        const float y = top ? height : 0.0f;
        const Vector3 normal(0, top ? 1.0f : -1.0f, 0);
        // A fan from the middle covers the plate without overlaps because the outline is convex
        // and centred on the origin.
        const uint32_t centre = w.Vertex(Vector3(0, y, 0), normal, Vector2(0.5f));
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (const Vector2& p : outline)
            w.Vertex(Vector3(p.x, y, p.y), normal, Vector2(p.x / width + 0.5f, p.y / depth + 0.5f));
        for (uint32_t i = 0; i < n; ++i) {
            // The modulo closes the fan, as the outline does not repeat its first point at the
            // end.
            const uint32_t a = first + i, b = first + static_cast<uint32_t>((i + 1) % n);
            const Vector3 c = glm::cross(mesh.vertices[a] - mesh.vertices[centre], mesh.vertices[b] - mesh.vertices[centre]);
            glm::dot(c, normal) >= 0 ? w.Tri(centre, a, b) : w.Tri(centre, b, a);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const Vector2 p = outline[i], q = outline[(i + 1) % n];
        const Vector2 e = q - p;
        // Outline points coincide when the corner radius is 0 or uses up a whole side. Such an
        // edge has no direction to take a normal from.
        if (glm::length(e) < 1e-7f)
            continue;
        const Vector3 out = Vec3::Normalized(Vector3(e.y, 0, -e.x));
        const Vector3 outward = glm::dot(out, Vector3(p.x + q.x, 0, p.y + q.y)) >= 0 ? out : -out;
        // Wall pieces do not share vertices, so the rounded corners shade as flat facets.
        const uint32_t a = w.Vertex(Vector3(p.x, 0, p.y), outward), b = w.Vertex(Vector3(q.x, 0, q.y), outward);
        const uint32_t c = w.Vertex(Vector3(q.x, height, q.y), outward), d = w.Vertex(Vector3(p.x, height, p.y), outward);
        w.Quad(a, b, c, d, outward);
    }
    return mesh;
}

Mesh RoadStrip(RoadShape shape, float tileSize, float width, float height, const Color& color)
{
    // Openings at turn 0, in the order north (+z), east (+x), south (-z), west (-x).
    std::array<bool, 4> open{};
    switch (shape) {
    case RoadShape::S: open = {true, false, true, false}; break;
    case RoadShape::C: open = {true, true, false, false}; break;
    case RoadShape::T: open = {false, true, true, true}; break;
    case RoadShape::X: open = {true, true, true, true}; break;
    case RoadShape::D: open = {true, false, false, false}; break;
    }
    Mesh mesh;
    mesh.name = "Road";
    const float half = tileSize * 0.5f;
    // The round hub gives closed sides and dead ends their rounded shape.
    Mesh hub = Cylinder(width * 0.5f, height, color, 16);  // a multiple of 4: vertices on the axes
    // Cylinder is centred on the origin, so lifting it by half the height puts its underside on y
    // = 0.
    mesh.Append(hub, glm::translate(Matrix4(1.0f), Vector3(0, height * 0.5f, 0)));
    for (int d = 0; d < 4; ++d) {
        if (!open[static_cast<size_t>(d)])
            continue;
        // An arm from the centre to the north edge, turned by d quarter turns (+z toward +x).
        const Mesh arm = Box(Vector3(width, height, half), color);
        // The right-hand matrix acts first: the centred box is moved to span z from 0 to half,
        // then turned about y. For tileSize 4 the arm covers z 0 to 2, and with d = 1 it covers x
        // 0 to 2, the east opening.
        const Matrix4 m = glm::rotate(Matrix4(1.0f), static_cast<float>(d) * 0.5f * Pi, Vector3(0, 1, 0)) *
                          glm::translate(Matrix4(1.0f), Vector3(0, height * 0.5f, half * 0.5f));
        mesh.Append(arm, m);
    }
    return mesh;
}

}  // namespace MeshBuilder
