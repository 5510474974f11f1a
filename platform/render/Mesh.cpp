// Mesh: normals, bounds and merging for the procedural builders.
#include "platform/render/Mesh.h"

#include <algorithm>

// Derives, measures and merges triangle data held in parallel arrays. Normals are built by adding
// face normals into the vertices that the faces share and normalising once at the end; merging
// copies another mesh's vertices behind the existing ones, then shifts its indices to match. The
// methods here that modify the arrays finish with MarkChanged, so code that writes the public
// arrays directly has to call it too, or the GL side keeps the data it uploaded earlier.
void Mesh::RecalculateNormals()
{
    normals.assign(vertices.size(), Vector3(0.0f));
    // Written as i + 2 < size because size - 2 would wrap around for an empty array; one or two
    // leftover indices are ignored.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            continue;
        // Unnormalised: longer for bigger triangles, which weights the average by area.
        const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals)
        n = Vec3::Normalized(n);
    MarkChanged();
}

Bounds Mesh::bounds() const
{
    if (vertices.empty())
        return {};
    // Starting from a real vertex instead of zero keeps the box from stretching to the origin when
    // the mesh lies away from it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return Bounds::FromMinMax(lo, hi);
}

void Mesh::Append(const Mesh& other, const Matrix4& m, const Color& tint)
{
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale, and needs an
    // invertible m. With y scaled by 2, normal (1, 1, 0) becomes (1, 0.5, 0), still square to the
    // edge (1, -1, 0) turned into (1, -2, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    // Keep the optional arrays aligned: fill what this mesh lacked so far.
    if (normals.size() < vertices.size())
        normals.resize(vertices.size(), Vector3(0, 1, 0));
    if (colors.size() < vertices.size())
        colors.resize(vertices.size(), Color(1, 1, 1, 1));
    if (uv.size() < vertices.size())
        uv.resize(vertices.size(), Vector2(0.0f));
    for (size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(Vector3(m * Vector4(other.vertices[i], 1.0f)));
        const Vector3 n = i < other.normals.size() ? other.normals[i] : Vector3(0, 1, 0);
        normals.push_back(Vec3::Normalized(normalMatrix * n));
        const Color c = i < other.colors.size() ? other.colors[i] : Color(1, 1, 1, 1);
        colors.push_back(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
        uv.push_back(i < other.uv.size() ? other.uv[i] : Vector2(0.0f));
    }
    // A mirroring transform turns the triangles inside out; swap two corners to keep them facing out.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    for (size_t i = 0; i + 2 < other.triangles.size(); i += 3) {
        // With base 4, a triangle 0, 1, 2 is stored as 4, 5, 6, or as 4, 6, 5 when mirrored.
        triangles.push_back(base + other.triangles[i]);
        triangles.push_back(base + (mirrored ? other.triangles[i + 2] : other.triangles[i + 1]));
        triangles.push_back(base + (mirrored ? other.triangles[i + 1] : other.triangles[i + 2]));
    }
    MarkChanged();
}

void Mesh::SetColor(const Color& c)
{
    colors.assign(vertices.size(), c);
    MarkChanged();
}

void Mesh::Clear()
{
    vertices.clear();
    normals.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
    MarkChanged();
}

bool Mesh::IsValid() const
{
    const size_t n = vertices.size();
    if ((!normals.empty() && normals.size() != n) || (!colors.empty() && colors.size() != n) || (!uv.empty() && uv.size() != n) ||
        triangles.size() % 3 != 0)
        return false;
    return std::all_of(triangles.begin(), triangles.end(), [n](uint32_t i) { return i < n; });
}
