// DemoPlanetControl: drag to turn, camera framing, quit on Escape.
#include "app/DemoPlanetControl.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/Device.h"

#include <algorithm>
#include <cmath>

void DemoPlanetControl::Update()
{
    Camera* cam = GetComponent<Camera>();
    if (cam == nullptr)
        return;
    // Fit the planet's sphere inside the narrower of the two fields of view.
    const float halfV = cam->fieldOfView * 0.5f * Mathf::Deg2Rad;
    const float halfH = std::atan(std::tan(halfV) * cam->aspect());
    const float distance = radius / std::sin(std::min(halfV, halfH)) * 1.02f;
    const Vector3 dir = Vec3::Normalized(viewDirection);
    transform().SetPositionAndRotation(-dir * distance, Rotation::LookRotation(dir, Vec3::up));

    if (Input::GetKeyDown(KeyCode::Escape))
        Device::Quit();
    if (planet == nullptr)
        return;
    if (Input::GetMouseButtonDown(0))
        lastMouse = Input::mousePosition;
    if (Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0)) {
        const Vector2 delta = Input::mousePosition - lastMouse;
        lastMouse = Input::mousePosition;
        planet->RotateAround(planet->position(), transform().up(), -delta.x * degreesPerPixel);
        planet->RotateAround(planet->position(), transform().right(), delta.y * degreesPerPixel);
    }
    // Two fingers: turn about the view axis by the change of the line between them.
    if (Input::touchCount() == 2) {
        const Vector2 d = Input::GetTouch(1).position - Input::GetTouch(0).position;
        const float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        if (turning)
            planet->RotateAround(planet->position(), transform().forward(), Mathf::DeltaAngle(lastTurnAngle, angle));
        lastTurnAngle = angle;
        turning = true;
    } else {
        turning = false;
    }
}
