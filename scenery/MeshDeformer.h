// MeshDeformer: the astronaut's trail in the snow. At creation it lifts the snow by snowHeight and
// pushes its border down to the ground; while the astronaut stands in the snow's trigger, each
// physics step presses the snow under it down (snowRadius1) with a slope out to snowRadius2.
// The trail only ever deepens.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/render/Mesh.h"

#include <vector>

class MeshDeformer : public Behaviour {
public:
    float snowHeight = 0.04f;
    float snowRadius1 = 0.07f;
    float snowRadius2 = 0.15f;
    MeshPtr deformingMesh;
    // Points pressed as the snow is made (the roads of a tile, trodden before the level starts).
    std::vector<Vector3> clearAtStart;
    float clearRadius1 = 0.04f, clearRadius2 = 0.08f;  // narrower than the trail, so a trail shows
    std::vector<Vector3> displacedVertices;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Presses the snow at a point of the object's own space (x, z), as a foot does.
    void PressAt(const Vector3& localPoint) { PressAt(localPoint, snowRadius1, snowRadius2); }
    void PressAt(const Vector3& localPoint, float radius1, float radius2);
    // Vertices pressed down to the ground (trail and trodden roads).
    int PressedVertices() const;
    bool PlayerInside() const { return player.Get() != nullptr; }

private:
    Ref<Transform> player;
    bool ready = false;
    void Apply();
};
