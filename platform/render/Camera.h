// Camera: a perspective (or orthographic) view of the scene and the conversions between world,
// viewport and screen points. Pure math on the transform and Screen's size, so it works in
// headless tests with no GL. Conventions: the camera looks along its local +z, +x is to its
// right on screen, +y up; screen points are pixels from the bottom-left corner; viewport points
// run 0..1; the z of a screen or viewport point is the distance in front of the camera along its
// forward axis (world units).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/physics/Ray.h"

#include <vector>

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Bit flags, as the game switches them on ("also render a depth texture").
enum DepthTextureMode : int { DepthTextureNone = 0, DepthTextureDepth = 1, DepthTextureDepthNormals = 2 };

class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    // Above zero: used instead of the screen's width / height (an off-screen view).
    float aspectOverride = 0.0f;
    // Skybox draws the SkyBackground on the camera's object (backgroundColor when none).
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.05f, 0.07f, 0.16f, 1.0f};
    int depthTextureMode = DepthTextureNone;
    // Cameras draw in increasing depth order; the main camera usually alone.
    float depth = 0.0f;
    // Layers drawn: bit n for layer n.
    int cullingMask = ~0;

    // The first active, enabled camera tagged "MainCamera" in the loaded scenes, or nullptr.
    static Camera* Main();
    // Every active, enabled camera, in depth order.
    static std::vector<Camera*> allCameras();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // The view matrix as GL wants it (right-handed, looking down -z): the transform's inverse
    // with z flipped, so +z of the camera's object is the viewing direction.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // A ray from the near plane through the screen point (z ignored).
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ScreenPointToRay(const Vector2& screenPoint) const { return ScreenPointToRay(Vector3(screenPoint, 0.0f)); }
    Ray ViewportPointToRay(const Vector3& viewportPoint) const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
    Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;
};
