// Physics: ray casts and overlap queries over the live colliders, and the fixed-step trigger
// pass that reports objects entering and leaving trigger volumes.
//
// Triggers: each fixed step (after FixedUpdate) every pair of live colliders where at least one
// is a trigger and at least one has a Rigidbody (on its object or above it, not the same body) is
// tested; pairs that began overlapping get OnTriggerEnter, pairs that stopped (moved apart,
// collider disabled, object deactivated) get OnTriggerExit. Events are collected first and
// dispatched after the pass, each to the behaviours of the collider's object and, when the
// Rigidbody sits on an ancestor, of the body's object, like the scripts on a compound body. Every
// event re-resolves its colliders and is dropped when either is gone; an inactive object receives
// nothing. An object destroyed inside a volume reports its leaving once, just before the
// end-of-frame flush frees it: the other side gets OnTriggerExit with the leaving collider still
// valid; the destroyed object itself, on its way out, hears nothing more. As with the behaviours' other
// messages, a disabled behaviour on an active object still receives trigger messages. Of the two
// colliders of a contact, the one earlier in the scene hears of it first.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Ray.h"

#include <initializer_list>
#include <limits>
#include <vector>

struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> gameObject;  // the collider's object
    Ref<Transform> transform;    // the collider's transform
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // outward surface normal at `point`
    float distance = 0.0f;
};

// Layers are GameObject::layer (0-31); masks are ints with bit `layer` set.
namespace LayerMask {
int GetMask(std::initializer_list<int> layers);
inline bool Contains(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }
}  // namespace LayerMask

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 2;
    // Every layer but "ignore raycast" (2): the default of the ray queries.
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The closest collider (trigger volumes included) on layers in `layerMask` that the ray
    // enters within maxDistance. A collider whose volume holds the origin is not hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    // Every collider the ray enters, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    // Colliders (triggers included) on layers in `layerMask` that touch the sphere, in scene
    // order. The pointers are borrows for the current call.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers);

    // One trigger pass now: the engine runs it after FixedUpdate in every fixed step.
    static void Simulate();
    // Installs the trigger pass into the engine if it is not installed (colliders call this when
    // they are created; Engine::Reset drops it, the next collider puts it back).
    static void EnsureInstalled();
    // Pairs currently overlapping (tests, diagnostics).
    static size_t ContactCount();
};
