// T5Pointer: turns the wand's pose into the pointer camera that aims the menus, and draws the
// beam from it to what it aims at: straight down while the wand points within minAngle of
// straight down, an arc of up to 15 points when it is raised.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

class T5Pointer : public Behaviour {
public:
    static inline Ref<T5Pointer> Instance;

    Ref<GameObject> wand;
    Ref<GameObject> GlassesCamera;
    Ref<Camera> pointerCam;
    float length = 20.0f;
    float minAngle = 65.0f;
    Ref<GameObject> point;
    Ref<LineRenderer> renderer;
    MaterialPtr click;
    MaterialPtr defaultMat;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void TriggerDown();
    void TriggerRelease();
    // The beam and its end marker in `material` (none: left as they are).
    void ShowMaterial(const MaterialPtr& material);
    static Vector3 CurvePoint(float t, const Vector3& start, const Vector3& up, const Vector3& end);
    // How far the pointer camera leans from straight down, 0..3, for a forward axis.
    float TiltFactor(const Vector3& forward) const;
};

// On the rig's wand and glasses camera objects: follow the SDK's poses.
class T5PoseFollower : public Behaviour {
public:
    enum class Source { Wand, GlassesCamera };
    Source source = Source::Wand;
    void Update() override;
};

namespace GlassesRig {
// Registers the rig's template (the glasses camera, the wand and its pointer) under
// T5Toggle::rigTemplate.
void RegisterTemplate();
}  // namespace GlassesRig
