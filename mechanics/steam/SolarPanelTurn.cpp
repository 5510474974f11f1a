// SolarPanelTurn: aim, clamp, turn; the nearest group hums.
#include "mechanics/steam/SolarPanelTurn.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"

// Turns a group of child panels together toward the camera, with the first panel measured for them
// all. Awake gathers the children, so they must exist before it runs. Update works out the first
// panel's clamped target, lets UpdatePos settle which group holds the static closestPanel,
// switches the motor sound, then eases the panels by one shared rotation. OnDestroy gives
// closestPanel up so that another group can claim it.
void SolarPanelTurn::Awake()
{
    panels.clear();
    for (int k = 0; k < transform().childCount(); ++k)
        panels.emplace_back(&transform().GetChild(k)->gameObject());
    if (Camera* cam = Camera::Main())
        sun = &cam->gameObject();
    audio = GetComponent<AudioSource>();
}

void SolarPanelTurn::OnDestroy()
{
    if (closestPanel.Get() == this)
        closestPanel = nullptr;
}

// Expects degrees from 0 to 360, where values above 180 are negative turns. With maxAngle 45, 100
// becomes 45, 300 (that is, -60) becomes 315, and 330 stays.
float SolarPanelTurn::ClampAngle(float v) const
{
    if (v > maxAngle && v <= 180.0f)
        return maxAngle;
    if (v > 180.0f && v < 360.0f - maxAngle)
        return 360.0f - maxAngle;
    return v;
}

float SolarPanelTurn::DistanceToSun() const
{
    const GameObject* s = sun.Get();
    if (s == nullptr || panels.empty() || panels[0].Get() == nullptr)
        return 1e30f;
    return glm::length(s->transform().position() - panels[0]->transform().position());
}

void SolarPanelTurn::SetClosest(bool value)
{
    closest = value;
    if (!value)
        if (AudioSource* a = audio.Get())
            a->Stop();
}

void SolarPanelTurn::UpdatePos(SolarPanelTurn* panel)
{
    SolarPanelTurn* current = closestPanel.Get();
    // A tie keeps the present holder, so the holder's own call ends here.
    if (current != nullptr && !(panel->DistanceToSun() < current->DistanceToSun()))
        return;
    if (current != nullptr && current != panel)
        current->SetClosest(false);
    closestPanel = panel;
    panel->closest = true;
}

void SolarPanelTurn::Update()
{
    if (sun.Get() == nullptr)
        if (Camera* cam = Camera::Main())
            sun = &cam->gameObject();
    GameObject* s = sun.Get();
    GameObject* first = panels.empty() ? nullptr : panels[0].Get();
    if (s == nullptr || first == nullptr)
        return;
    Transform& p0 = first->transform();
    const Quaternion startLocal = p0.localRotation;
    // Face the sun: the panel's up (its face) toward the camera, its forward kept level.
    const Vector3 toPanel = p0.position() - s->transform().position();
    if (glm::length(toPanel) < 1e-5f)
        return;
    const Quaternion aim =
        Rotation::LookRotation(glm::normalize(toPanel), -Vec3::forward) * Rotation::FromToRotation(-Vec3::up, Vec3::forward);
    // The panel is posed only to turn the world aim into local angles, then put back.
    p0.SetRotation(aim);
    const Vector3 e = Rotation::ToEuler(p0.localRotation);
    p0.localRotation = startLocal;
    const Quaternion target = Rotation::Euler(ClampAngle(e.x), e.y, ClampAngle(e.z));
    UpdatePos(this);
    const float a = Rotation::Angle(startLocal, target);
    if (AudioSource* sound = audio.Get()) {
        if (sound->isPlaying() && a < 5.0f)
            sound->Stop();
        else if (!sound->isPlaying() && a >= 5.0f && closest)
            sound->Play();
    }
    // Covers a share of the remaining angle, so the turn slows as it nears the target.
    const Quaternion turned = Rotation::Slerp(startLocal, target, speed * Time::deltaTime);
    for (auto& panel : panels)
        if (GameObject* go = panel.Get())
            go->transform().localRotation = turned;
}
