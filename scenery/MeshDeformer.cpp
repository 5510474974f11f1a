// MeshDeformer: the border at the ground, the rest raised, the trail pressed in.
#include "scenery/MeshDeformer.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scenery/SnowGround.h"

#include <cmath>

// Keeps its own copy of the snow grid's vertices, lowers some of them and writes the copy back to
// the mesh. Start needs the SnowGround mesh to exist already; without it ready stays false and
// PressAt does nothing. The trigger events only record the player's transform, and FixedUpdate
// turns its position into local space for PressAt, which calls Apply when a height has changed.
void MeshDeformer::Start()
{
    SnowGround* ground = GetComponent<SnowGround>();
    if (ground == nullptr || !ground->mesh)
        return;
    deformingMesh = ground->mesh;
    displacedVertices = deformingMesh->vertices;
    // The whole object goes up along its own y axis, so a local height of -snowHeight is the old
    // ground level.
    transform().localPosition += transform().localRotation * Vector3(0.0f, snowHeight, 0.0f);
    const int xr = ground->xResolution, zr = ground->zResolution;
    auto sink = [&](int index) {
        if (index >= 0 && index < static_cast<int>(displacedVertices.size()))
            displacedVertices[static_cast<size_t>(index)].y = -snowHeight;
    };
    // Rows hold xr + 1 vertices. With xr = zr = 2 the two loops sink 0-2, 6-8, 3 and 5, leaving
    // only vertex 4 raised.
    for (int i = 0; i <= xr; ++i) {
        sink(i);
        sink(i + zr * (xr + 1));
    }
    for (int i = 0; i <= zr; ++i) {
        sink(i * (xr + 1));
        sink(xr + i * (xr + 1));
    }
    // Has to come before the presses below, which PressAt would otherwise ignore.
    ready = true;
    for (const Vector3& p : clearAtStart)
        PressAt(p, clearRadius1, clearRadius2);
    Apply();
}

void MeshDeformer::OnTriggerEnter(Collider& other)
{
    Transform* t = &other.transform();
    if (!other.gameObject().CompareTag("Player") && other.attachedRigidbody() != nullptr)
        t = &other.attachedRigidbody()->transform();
    if (t->gameObject().CompareTag("Player"))
        player = t;
}

void MeshDeformer::OnTriggerExit(Collider& other)
{
    // Resolves the transform just as OnTriggerEnter does, or the comparison would miss a player
    // known by its rigidbody.
    const Transform* t = &other.transform();
    if (!other.gameObject().CompareTag("Player") && other.attachedRigidbody() != nullptr)
        t = &other.attachedRigidbody()->transform();
    if (player.Get() == t)
        player = Ref<Transform>();
}

void MeshDeformer::FixedUpdate()
{
    if (Transform* p = player.Get())
        PressAt(transform().InverseTransformPoint(p->position()));
}

int MeshDeformer::PressedVertices() const
{
    int n = 0;
    // The extra 0.0001 absorbs rounding around the pressed height; the strict lower bound leaves
    // out the sunken border.
    for (const Vector3& v : displacedVertices)
        n += v.y <= 0.0051f - snowHeight && v.y > -snowHeight ? 1 : 0;
    return n;
}

void MeshDeformer::PressAt(const Vector3& p, float snowRadius1, float snowRadius2)
{
    if (!ready)
        return;
    bool changed = false;
    for (Vector3& v : displacedVertices) {
        const float d = std::hypot(v.x - p.x, v.z - p.z);
        if (d <= snowRadius1) {
            if (v.y > -snowHeight) {
                const float pressed = 0.005f - snowHeight;
                changed = changed || v.y != pressed;
                v.y = pressed;
            }
        } else if (d <= snowRadius2) {
            const float t = d * snowHeight / (snowRadius2 - snowRadius1) - (snowHeight - 0.005f);
            // Vertices are only ever lowered here, so a later step cannot fill in a deeper print.
            if (v.y >= t && v.y != t) {
                v.y = t;
                changed = true;
            }
        }
    }
    // A player standing still changes no height, which spares recomputing the normals each physics
    // step.
    if (changed)
        Apply();
}

void MeshDeformer::Apply()
{
    if (!deformingMesh)
        return;
    deformingMesh->vertices = displacedVertices;
    deformingMesh->RecalculateNormals();
    deformingMesh->MarkChanged();
}
