// The simulated glasses; see the header.
#include "platform/services/simulated/SimulatedGlasses.h"

#include "platform/input/Input.h"

float SimulatedGlasses::GetTrigger() const { return Input::GetMouseButton(0) ? 1.0f : 0.0f; }

Vector2 SimulatedGlasses::GetStickTilt() const
{
    Vector2 tilt(0.0f);
    if (Input::GetKey(KeyCode::A))
        tilt.x -= 1.0f;
    if (Input::GetKey(KeyCode::D))
        tilt.x += 1.0f;
    if (Input::GetKey(KeyCode::S))
        tilt.y -= 1.0f;
    if (Input::GetKey(KeyCode::W))
        tilt.y += 1.0f;
    return tilt;
}

bool SimulatedGlasses::GetButtonDown(WandButton button) const
{
    return Input::GetKeyDown(button == WandButton::One ? KeyCode::Alpha1 : KeyCode::Alpha2);
}

ArPose SimulatedGlasses::GlassesCameraPose() const
{
    // Seated at the board's near side, looking down on it.
    ArPose pose;
    pose.position = Vector3(0.0f, 11.0f, -7.0f);
    pose.rotation = Rotation::LookRotation(Vec3::Normalized(Vector3(0.0f, 0.0f, -1.0f) - pose.position), Vec3::up);
    return pose;
}

void SimulatedGlasses::Update(float /*unscaledDeltaTime*/)
{
    if (Input::GetKeyDown(KeyCode::G))
        connected = !connected;
    // The ray of the mouse through the glasses camera, onto the board's plane y = 0.
    Vector3 point(0.0f);
    if (const Camera* camera = eye.Get()) {
        const Ray ray = camera->ScreenPointToRay(Input::mousePosition);
        if (ray.direction.y < -1e-4f)
            point = ray.GetPoint(-ray.origin.y / ray.direction.y);
    }
    wand.position = point + Vector3(0.0f, wandHeight, 0.0f);
    // Nearly straight down, leaning a little away from the player: within the pointer's
    // straight-down cone, so the beam drops onto the point under the wand.
    wand.rotation = Rotation::LookRotation(Vec3::Normalized(Vector3(0.0f, -1.0f, 0.15f)), Vec3::forward);
}
