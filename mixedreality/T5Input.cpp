// The wand's menu input module; see the header.
#include "mixedreality/T5Input.h"

#include "mixedreality/T5Pointer.h"
#include "mixedreality/T5Toggle.h"
#include "platform/services/GlassesSdk.h"
#include "platform/ui/UI.h"

#include <glm/geometric.hpp>

// Turns the wand's aim and trigger into menu pointer events. Process builds the pointer data and
// the press and release edges, hands them to the shared pointer handling, then tells T5Pointer
// which beam colour to show. RaycastPointer leaves the hit distance in currentDistance, which
// T5Pointer uses for the beam's length.
void T5Input::Awake() { Current = this; }

void T5Input::Start()
{
    if (const T5Toggle* toggle = T5Toggle::Instance.Get())
        cam = toggle->pointerCam;
}

RaycastResult T5Input::RaycastPointer(PointerEventData& /*data*/)
{
    const Camera* camera = cam.Get();
    // Cleared before the early returns, because T5Pointer reads 0 as no menu element. From (0, 4,
    // 0) to a hit at (3, 0, 0) the distance is 5.
    currentDistance = 0.0f;
    if (camera == nullptr)
        return {};
    const Vector3 origin = camera->transform().position();
    const std::vector<RaycastResult> hits = UI::RaycastRay(origin, camera->transform().forward());
    if (hits.empty())
        return {};
    currentDistance = glm::length(hits.front().worldPosition - origin);
    return hits.front();
}

void T5Input::Process()
{
    // Retried each frame, as the toggle or its camera may not have existed at Start.
    if (!cam)
        if (const T5Toggle* toggle = T5Toggle::Instance.Get())
            cam = toggle->pointerCam;
    const Camera* camera = cam.Get();
    PointerEventData& data = PointerData(pointerId);
    const Vector2 centre =
        camera != nullptr ? Vector2(static_cast<float>(camera->pixelWidth() / 2), static_cast<float>(camera->pixelHeight() / 2))
                          : Vector2(0.0f);
    data.delta = Vector2(0.0f);
    data.position = centre;
    const GlassesSdk* sdk = GlassesSdk::current.get();
    // Without an SDK the trigger reads as up, so a press in progress ends in a release. Readings
    // of 0.3, 0.5, 0.6 and 0.2 give nothing, pressed, nothing, released.
    const bool held = sdk != nullptr && sdk->GetTrigger() > triggerThreshold;
    const bool pressed = held && !t5TriggerPressed;
    const bool released = !held && t5TriggerPressed;
    ProcessPointer(data, pressed, released, false);
    currentObject = data.pointerCurrentRaycast.gameObject;
    T5Pointer* pointer = T5Pointer::Instance.Get();
    if (pressed) {
        t5TriggerPressed = true;
        if (pointer != nullptr)
            pointer->TriggerDown();
    } else if (!held) {
        t5TriggerPressed = false;
        if (pointer != nullptr)
            pointer->TriggerRelease();
    }
}
