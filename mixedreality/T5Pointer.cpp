// The wand pointer and the glasses rig; see the header.
#include "mixedreality/T5Pointer.h"

#include "mixedreality/T5Input.h"
#include "mixedreality/T5Toggle.h"
#include "platform/core/Templates.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/GlassesSdk.h"
#include "platform/services/simulated/SimulatedGlasses.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

// Draws the wand's beam and builds the glasses rig it belongs to. Pose followers copy the SDK's
// poses onto the wand and the eye camera; T5Pointer trails the wand, turns the pointer camera and
// lays the line from there to the point aimed at. T5Input casts its menu ray from that same camera
// and returns the distance and the trigger changes. One pointer lives at a time, and a second
// destroys its own object.
void T5Pointer::Awake()
{
    if (T5Pointer* live = Instance.Get(); live != nullptr && live != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
    renderer = GetComponent<LineRenderer>();
}

void T5Pointer::OnDestroy()
{
    // A duplicate destroyed by Awake passes through here too and must not clear the live pointer.
    if (Instance.Get() == this)
        Instance = nullptr;
}

// A quadratic Bezier curve in which `up` is the control point, not a direction. t = 0 gives start,
// t = 1 gives end, and t = 0.5 mixes a quarter of each with half of the control point.
Vector3 T5Pointer::CurvePoint(float t, const Vector3& start, const Vector3& up, const Vector3& end)
{
    const float u = 1.0f - t;
    return u * u * start + 2.0f * t * u * up + t * t * end;
}

// 0 while the wand is within minAngle of straight down, then rising evenly to 3 at twice minAngle;
// 1.5 times minAngle gives 1.5. minAngle must not be 0, as it divides.
float T5Pointer::TiltFactor(const Vector3& forward) const
{
    const float angle = Vec3::Angle(forward, -Vec3::up);
    return Mathf::Clamp((3.0f / minAngle) * (angle - minAngle), 0.0f, 3.0f);
}

void T5Pointer::TriggerDown() { ShowMaterial(click); }

void T5Pointer::TriggerRelease() { ShowMaterial(defaultMat); }

// Colours the beam and its end marker alike; an unset material leaves both as they are.
void T5Pointer::ShowMaterial(const MaterialPtr& material)
{
    if (!material)
        return;
    if (LineRenderer* beam = renderer.Get())
        beam->SetSharedMaterial(material);
    if (GameObject* marker = point.Get())
        if (Renderer* r = marker->GetComponent<Renderer>())
            r->SetSharedMaterial(material);
}

void T5Pointer::Update()
{
    // 1. Follow the wand smoothly.
    if (const GameObject* w = wand.Get()) {
        // The share of the remaining gap closed this frame: 0.12 at 0.02 s a frame. The cap at 1
        // makes frames longer than a sixth of a second land on the wand instead of overshooting
        // it.
        const float f = std::min(Time::deltaTime * 6.0f, 1.0f);
        transform().SetRotation(Rotation::Slerp(transform().rotation(), w->transform().rotation(), f));
        transform().SetPosition(Vec3::Lerp(transform().position(), w->transform().position(), f));
    }
    Camera* cam = pointerCam.Get();
    if (cam == nullptr)
        return;
    // 2-3. Aim the pointer camera: straight down while the wand points near it, leaning out as
    // the wand is raised.
    const Vector3 forward = transform().forward();
    const float k = TiltFactor(forward);
    // k = 0 leaves the camera looking straight down. With k = 3 and a level wand the sum is 1 down
    // to 3 forward, about 18 degrees below the horizon.
    const Vector3 aim = -Vec3::up + k * forward;
    // A sum near zero has no direction to normalise, so the camera keeps its last rotation.
    if (glm::length(aim) > 1e-5f)
        cam->transform().SetRotation(Rotation::LookRotation(Vec3::Normalized(aim), Vec3::up));
    // 4-5. Where the beam ends: the menu element aimed at, or what the physics ray hits closer.
    const T5Input* input = T5Input::Current.Get();
    float d = input != nullptr ? input->currentDistance : 0.0f;
    // 0 means that no menu element is aimed at, so the beam takes its full length.
    if (d == 0.0f)
        d = length;
    const Vector3 origin = cam->transform().position();
    const Vector3 dir = cam->transform().forward();
    RaycastHit hit;
    const Vector3 end = Physics::Raycast(Ray(origin, dir), hit, length) ? hit.point : origin + d * dir;
    // 6-7. The beam: a straight line pointing down, an arc when raised.
    const int n = k > 0.2f ? static_cast<int>(Mathf::Clamp(d, 2.0f, 15.0f)) : 2;
    // n is at least 2, so front and back are separate points. For a raised wand d = 7.9 gives 7
    // points and d = 30 gives 15.
    std::vector<Vector3> points(static_cast<size_t>(n));
    points.front() = origin;
    points.back() = end;
    const float h = glm::length(Vector3(end.x - origin.x, 0.0f, end.z - origin.z));
    // The control point lies along the wand's own direction, which makes the arc leave the way the
    // wand points, and is lowered by half the height difference. For h = 6 and a drop of 4 that is
    // 3.96 forward and 2 down.
    const Vector3 control = origin + forward * (h * 0.66f) - Vec3::up * (std::fabs(origin.y - end.y) * 0.5f);
    // With n = 2 there are no inner points and the beam stays straight.
    for (int i = 1; i < n - 1; ++i)
        points[static_cast<size_t>(i)] = CurvePoint(static_cast<float>(i) / static_cast<float>(n), origin, control, end);
    if (LineRenderer* beam = renderer.Get())
        beam->SetPositions(points);
    if (GameObject* marker = point.Get())
        marker->transform().SetPosition(end);
}

// Copies the pose unsmoothed, as the smoothing is done in T5Pointer::Update. Without an SDK the
// object keeps its last pose.
void T5PoseFollower::Update()
{
    const GlassesSdk* sdk = GlassesSdk::current.get();
    if (sdk == nullptr)
        return;
    const ArPose pose = source == Source::Wand ? sdk->WandPose() : sdk->GlassesCameraPose();
    transform().SetPositionAndRotation(pose.position, pose.rotation);
}

namespace GlassesRig {
void RegisterTemplate()
{
    // Makes repeated calls harmless: the template is registered once.
    if (Templates::Has(T5Toggle::rigTemplate))
        return;
    Templates::Register(T5Toggle::rigTemplate, [](GameObject& root) {
        // The glasses' camera: what the player sees of the board.
        GameObject& eye = GameObject::Create("GlassesCamera", &root.transform());
        Camera& eyeCamera = eye.AddComponent<Camera>();
        eyeCamera.fieldOfView = 50.0f;
        // The glasses show the room through the board: behind it, a dark table colour.
        eyeCamera.clearFlags = CameraClearFlags::SolidColor;
        eyeCamera.backgroundColor = Color(0.10f, 0.11f, 0.14f, 1.0f);
        eye.AddComponent<T5PoseFollower>().source = T5PoseFollower::Source::GlassesCamera;
        // The cast gives null for a different SDK or none, and the step is then skipped.
        if (auto* simulated = dynamic_cast<SimulatedGlasses*>(GlassesSdk::current.get()))
            simulated->SetEyeCamera(&eyeCamera);
        // The wand: a small handle with a glowing tip.
        GameObject& wand = GameObject::Create("Wand", &root.transform());
        wand.AddComponent<T5PoseFollower>().source = T5PoseFollower::Source::Wand;
        GameObject& handle = GameObject::Create("WandHandle", &wand.transform());
        handle.AddComponent<MeshFilter>(
            std::make_shared<Mesh>(MeshBuilder::Capsule(0.12f, 0.9f, Color(0.15f, 0.16f, 0.2f, 1.0f))));
        handle.AddComponent<MeshRenderer>(std::make_shared<Material>("WandHandle"));
        // Turns the handle's y axis onto the wand's z axis.
        handle.transform().localRotation = Rotation::AngleAxis(90.0f, Vec3::right);
        // The pointer: its camera aims the menus (it draws nothing), its line is the beam.
        GameObject& pointerObject = GameObject::Create("Pointer", &root.transform());
        LineRenderer& beam = pointerObject.AddComponent<LineRenderer>();
        beam.startWidth = 0.05f;
        beam.endWidth = 0.02f;
        auto released = std::make_shared<Material>("BeamDefault", ShaderKind::Additive);
        released->SetColor("_Color", Color(0.4f, 0.8f, 1.0f, 0.8f));
        auto held = std::make_shared<Material>("BeamClick", ShaderKind::Additive);
        held->SetColor("_Color", Color(1.0f, 0.85f, 0.3f, 1.0f));
        beam.SetSharedMaterial(released);
        // As a child of the pointer it shares the smoothed position, while its rotation is set by
        // T5Pointer::Update.
        GameObject& pointerEye = GameObject::Create("PointerCamera", &pointerObject.transform());
        Camera& aim = pointerEye.AddComponent<Camera>();
        // T5Input still reads the transform and pixel size of the disabled camera.
        aim.SetEnabled(false);
        GameObject& marker = GameObject::Create("PointerEnd", &root.transform());
        marker.AddComponent<MeshFilter>(std::make_shared<Mesh>(MeshBuilder::Sphere(0.08f, Color(1, 1, 1, 1))));
        marker.AddComponent<MeshRenderer>(released);
        // Added after the LineRenderer, which Awake fetches from the same object. The fields below
        // are filled in later, so Awake must not depend on them.
        T5Pointer& pointer = pointerObject.AddComponent<T5Pointer>();
        pointer.wand = &wand;
        pointer.GlassesCamera = &eye;
        pointer.pointerCam = &aim;
        pointer.point = &marker;
        pointer.click = held;
        pointer.defaultMat = released;
    });
}
}  // namespace GlassesRig
