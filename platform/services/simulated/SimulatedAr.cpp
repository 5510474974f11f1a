// The simulated AR service; see the header.
#include "platform/services/simulated/SimulatedAr.h"

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

// Plays an AR session by counting Update calls instead of talking to a device. CheckAvailability
// starts the check, Update moves it to Ready or Unsupported, and SetSessionEnabled(true) begins
// initializing only from Ready, so the calls need that order. A second counter, restarted by
// SetSessionEnabled, decides when Raycast may hit the table. BuildCameraFeed draws the table with
// the same size and plane that Raycast uses.
SimulatedAr::SimulatedAr(Answer answer_, int framesToAnswer_, int scanFrames_)
    : answer(answer_), framesToAnswer(framesToAnswer_), scanFrames(scanFrames_)
{}

bool SimulatedAr::ParseAnswer(const std::string& word, Answer& out)
{
    if (word == "supported")
        out = Answer::Supported;
    else if (word == "unsupported")
        out = Answer::Unsupported;
    else if (word == "never")
        out = Answer::NoAnswer;
    else
        return false;
    return true;
}

void SimulatedAr::CheckAvailability()
{
    if (state != ArSessionState::None)
        return;
    ++checks;
    state = ArSessionState::CheckingAvailability;
    checkFrames = 0;
}

void SimulatedAr::SetSessionEnabled(bool on)
{
    // Every call restarts the scan count, even a repeated true, so the table must then be found
    // again.
    sessionOn = on;
    sessionFrames = 0;
    if (on && state == ArSessionState::Ready)
        state = ArSessionState::SessionInitializing;
    if (!on && (state == ArSessionState::SessionInitializing || state == ArSessionState::SessionTracking))
        state = ArSessionState::Ready;
}

void SimulatedAr::Update(float /*unscaledDeltaTime*/)
{
    // With framesToAnswer 20, the twentieth Update after the check starts gives the answer.
    // NoAnswer stops the condition before the counter, so the state stays at CheckingAvailability.
    if (state == ArSessionState::CheckingAvailability && answer != Answer::NoAnswer && ++checkFrames >= framesToAnswer)
        state = answer == Answer::Supported ? ArSessionState::Ready : ArSessionState::Unsupported;
    if (sessionOn) {
        ++sessionFrames;
        if (state == ArSessionState::SessionInitializing && sessionFrames >= 2)
            state = ArSessionState::SessionTracking;
    }
}

ArPose SimulatedAr::CameraPose() const
{
    // A phone held above the table's near edge, looking down at its middle.
    ArPose pose;
    pose.position = Vector3(0.0f, 7.0f, -11.0f);
    pose.rotation = Rotation::LookRotation(Vec3::Normalized(-pose.position), Vec3::up);
    return pose;
}

std::vector<ArPose> SimulatedAr::Raycast(const Ray& ray) const
{
    // A level or rising ray cannot come down onto the table, and the limit keeps the division
    // below away from zero.
    if (!SurfaceFound() || ray.direction.y > -1e-4f)
        return {};
    // Solves origin.y + distance * direction.y = 0: from y 7 with direction.y -0.5 the distance is
    // 14. An origin below the plane gives a negative distance and so no hit.
    const float distance = -ray.origin.y / ray.direction.y;
    if (distance < 0.0f)
        return {};
    const Vector3 point = ray.GetPoint(distance);
    if (std::fabs(point.x) > tableHalfWidth || std::fabs(point.z) > tableHalfDepth)
        return {};
    ArPose hit;
    hit.position = point;
    return {hit};
}

namespace {
void Piece(Transform& parent, const char* name, const Mesh& mesh, const Vector3& position)
{
    GameObject& go = GameObject::Create(name, &parent);
    go.AddComponent<MeshFilter>(std::make_shared<Mesh>(mesh));
    go.AddComponent<MeshRenderer>(std::make_shared<Material>(name));
    go.transform().localPosition = position;
}
}  // namespace

void SimulatedAr::BuildCameraFeed(Transform& parent)
{
    // A plain room in muted colours, so the planet stands out: floor, two walls, a wooden table
    // whose top is the plane the session finds.
    const float legHeight = 5.0f;
    Piece(parent, "RoomFloor", MeshBuilder::Box(Vector3(60.0f, 0.2f, 60.0f), Color(0.55f, 0.52f, 0.48f, 1.0f)),
          Vector3(0.0f, -legHeight - 0.1f, 0.0f));
    Piece(parent, "RoomWallBack", MeshBuilder::Box(Vector3(60.0f, 30.0f, 0.2f), Color(0.80f, 0.78f, 0.72f, 1.0f)),
          Vector3(0.0f, 10.0f - legHeight, 18.0f));
    Piece(parent, "RoomWallSide", MeshBuilder::Box(Vector3(0.2f, 30.0f, 60.0f), Color(0.72f, 0.74f, 0.76f, 1.0f)),
          Vector3(-20.0f, 10.0f - legHeight, 0.0f));
    // At 0.3 thick and centred at y -0.15, the table's upper face lies at y 0, the plane Raycast
    // tests.
    Piece(parent, "TableTop",
          MeshBuilder::RoundedBox(Vector3(tableHalfWidth * 2.0f, 0.3f, tableHalfDepth * 2.0f), 0.1f,
                                  Color(0.62f, 0.44f, 0.28f, 1.0f)),
          Vector3(0.0f, -0.15f, 0.0f));
    const Color leg(0.45f, 0.31f, 0.20f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        // The remainder of i picks the x side and i / 2 the z side: i = 1 gives x 5.5 and z -3.5.
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (tableHalfWidth - 0.5f);
        const float z = (i / 2 == 0 ? -1.0f : 1.0f) * (tableHalfDepth - 0.5f);
        Piece(parent, "TableLeg", MeshBuilder::Box(Vector3(0.4f, legHeight, 0.4f), leg), Vector3(x, -legHeight * 0.5f - 0.3f, z));
    }
}
