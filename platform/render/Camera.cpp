// Camera: projections and point conversions, worked out in the camera's own frame (+z forward,
// +x right, +y up) so that no matrix inverse is needed and the math matches the GL matrices.
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace {
// Every camera alive, so that finding the main camera (asked many times a frame) need not walk
// every object of the scenes.
std::vector<Camera*>& LiveCameras()
{
    static std::vector<Camera*> cameras;
    return cameras;
}

// Active and enabled in a loaded scene: what a scan of the loaded scenes would find.
bool Seen(const Camera* c)
{
    return c->enabled() && c->gameObject().activeInHierarchy() && IsLoadedScene(c->gameObject().scene());
}
}  // namespace

Camera::Camera() { LiveCameras().push_back(this); }
Camera::~Camera() { std::erase(LiveCameras(), this); }

Camera* Camera::Main()
{
    Camera* found = nullptr;
    for (Camera* c : LiveCameras()) {
        if (!c->CompareTag("MainCamera") || !Seen(c))
            continue;
        // Two candidates: the first in scene order wins, which only the scan knows.
        if (found != nullptr) {
            for (Camera* scanned : FindObjectsOfType<Camera>())
                if (scanned->enabled() && scanned->CompareTag("MainCamera"))
                    return scanned;
        }
        found = c;
    }
    return found;
}

std::vector<Camera*> Camera::allCameras()
{
    std::vector<Camera*> cams;
    for (Camera* c : LiveCameras())
        if (Seen(c))
            cams.push_back(c);
    if (cams.size() > 1) {
        // Equal depths keep scene order.
        cams.clear();
        for (Camera* c : FindObjectsOfType<Camera>())
            if (c->enabled())
                cams.push_back(c);
    }
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cams;
}

float Camera::aspect() const
{
    if (aspectOverride > 0.0f)
        return aspectOverride;
    return static_cast<float>(std::max(1, Screen::width)) / static_cast<float>(std::max(1, Screen::height));
}

int Camera::pixelWidth() const { return std::max(1, Screen::width); }
int Camera::pixelHeight() const { return std::max(1, Screen::height); }

Matrix4 Camera::worldToCameraMatrix() const
{
    const Transform& t = transform();
    const Matrix4 worldToLocal = glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Matrix4(1.0f), -t.position());
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * worldToLocal;
}

Matrix4 Camera::projectionMatrix() const
{
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(fieldOfView * Mathf::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

namespace {
// Half extents of the view at distance 1 (perspective) or in world units (orthographic).
Vector2 HalfExtents(const Camera& c)
{
    const float h = c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {h * c.aspect(), h};
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const
{
    const Transform& t = transform();
    const Vector3 local = glm::conjugate(t.rotation()) * (world - t.position());
    const Vector2 half = HalfExtents(*this);
    Vector2 ndc;
    if (orthographic) {
        ndc = Vector2(local.x / half.x, local.y / half.y);
    } else {
        // A point on the camera plane has no projection; keep it finite.
        const float z = std::abs(local.z) < 1e-7f ? 1e-7f : local.z;
        ndc = Vector2(local.x / (z * half.x), local.y / (z * half.y));
    }
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const
{
    const Transform& t = transform();
    const Vector2 half = HalfExtents(*this);
    const Vector2 ndc(v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f);
    Vector3 local;
    if (orthographic)
        local = Vector3(ndc.x * half.x, ndc.y * half.y, v.z);
    else
        local = Vector3(ndc.x * half.x * v.z, ndc.y * half.y * v.z, v.z);
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const
{
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const
{
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const
{
    const Vector3 origin = ViewportToWorldPoint(Vector3(v.x, v.y, nearClipPlane));
    if (orthographic)
        return Ray(origin, transform().forward());
    return Ray(origin, origin - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }
