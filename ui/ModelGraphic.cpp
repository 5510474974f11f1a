// Models drawn in the interface; see the header.
#include "ui/ModelGraphic.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace {
struct Triangle {
    Vector3 p[3];
    Color color;
    float depth;
};
}  // namespace

void ModelGraphic::Populate(UIPainter& painter)
{
    RectTransform* rt = rectTransform();
    if (rt == nullptr)
        return;
    // The models turned a little (the top and the right side show), still seen from +z.
    const Matrix4 view = glm::rotate(Matrix4(1.0f), glm::radians(tiltDegrees), Vector3(1, 0, 0)) *
                         glm::rotate(Matrix4(1.0f), glm::radians(turnDegrees), Vector3(0, 1, 0));
    const Matrix4 toLocal = transform().worldToLocalMatrix();
    // Toward the viewer's upper left (the viewer's left is +x).
    const Vector3 light = Vec3::Normalized(Vector3(0.45f, 0.6f, 0.65f));
    std::vector<Triangle> triangles;
    Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (MeshFilter* filter : gameObject().GetComponentsInChildren<MeshFilter>()) {
        const MeshPtr mesh = filter->sharedMesh;
        if (!mesh)
            continue;
        if (Renderer* r = filter->gameObject().GetComponent<Renderer>())
            r->SetEnabled(false);
        const Matrix4 m = view * toLocal * filter->transform().localToWorldMatrix();
        for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
            Triangle t;
            for (int k = 0; k < 3; ++k)
                t.p[k] = Vector3(m * Vector4(mesh->vertices[mesh->triangles[i + static_cast<size_t>(k)]], 1.0f));
            // Counter-clockwise seen from outside: the normal points out; the viewer is at +z.
            const Vector3 n = Vec3::Normalized(glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
            if (n.z <= 0.0f)
                continue;
            for (const Vector3& p : t.p) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            const Color base = mesh->colors.empty() ? Color(1, 1, 1, 1) : mesh->colors[mesh->triangles[i]];
            const float shade = 0.62f + 0.38f * std::max(0.0f, glm::dot(n, light));
            t.color = Color(base.r * shade, base.g * shade, base.b * shade, base.a);
            t.depth = (t.p[0].z + t.p[1].z + t.p[2].z) / 3.0f;
            triangles.push_back(t);
        }
    }
    if (triangles.empty())
        return;
    // Far faces first (the viewer is at +z), so nearer ones cover them.
    std::sort(triangles.begin(), triangles.end(), [](const Triangle& a, const Triangle& b) { return a.depth < b.depth; });
    const Rect r = rt->rect();
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    const float across = unitsAcross > 0.0f ? unitsAcross : extent / 0.9f;
    const float scale = across > 0.0f ? std::min(r.width, r.height) / across : 1.0f;
    const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const Vector2 middle = centreOnBounds ? Vector2(-(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f) : Vector2(0.0f);
    const Color tintColor = drawColor();
    for (const Triangle& t : triangles) {
        // The viewer's right is the models' -x.
        auto at = [&](const Vector3& p) { return centre + (Vector2(-p.x, p.y) - middle) * scale; };
        const Color c(t.color.r * tintColor.r, t.color.g * tintColor.g, t.color.b * tintColor.b, t.color.a * tintColor.a);
        // Without the painter's fringe: neighbouring triangles meet without a seam.
        const Vector2 a = at(t.p[0]), b = at(t.p[1]), d = at(t.p[2]);
        const Vector2 ab = b - a, ad = d - a;
        if (ab.x * ad.y - ab.y * ad.x >= 0.0f)
            painter.FillConvex({a, b, d}, c, nullptr, 0.0f);
        else
            painter.FillConvex({a, d, b}, c, nullptr, 0.0f);
    }
}
