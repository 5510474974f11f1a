// Physics: brute-force queries over the live colliders and the fixed-step trigger pass. A level
// has a few hundred colliders at most, so every query walks them all.
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {
using PairKey = std::pair<uint64_t, uint64_t>;

struct Contact {
    Ref<Collider> a;
    Ref<Collider> b;
};

struct TriggerEvent {
    Ref<Collider> a;
    Ref<Collider> b;
    bool enter = true;
};

// Overlapping pairs as of the last pass, keyed by the two colliders' ids (smaller first).
std::map<PairKey, Contact>& Contacts()
{
    static std::map<PairKey, Contact> contacts;
    return contacts;
}

int stepSystem = 0;
int departureSystem = 0;

uint64_t Key(const Object& o)
{
    const ObjectId id = o.GetInstanceId();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

PairKey KeyOf(const Collider& a, const Collider& b)
{
    const uint64_t ka = Key(a), kb = Key(b);
    return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
}

std::vector<Collider*> LiveColliders(int layerMask)
{
    std::vector<Collider*> live;
    for (Collider* c : FindObjectsOfTypeCached<Collider>())
        if (c->IsLive() && LayerMask::Contains(layerMask, c->gameObject().layer))
            live.push_back(c);
    return live;
}

// The behaviours told about `self`'s contact: those of its object and, when its body sits on an
// ancestor, those of the body's object. Refs, so a handler that destroys or deactivates another
// receiver is noticed.
std::vector<Ref<Behaviour>> Receivers(const Collider& self)
{
    std::vector<Ref<Behaviour>> list;
    std::vector<const GameObject*> objects{&self.gameObject()};
    if (const Rigidbody* body = self.attachedRigidbody(); body != nullptr && &body->gameObject() != &self.gameObject())
        objects.push_back(&body->gameObject());
    for (const GameObject* go : objects)
        for (Behaviour* b : go->GetComponents<Behaviour>())
            list.push_back(Ref<Behaviour>(b));
    return list;
}

void Deliver(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, bool enter)
{
    Collider* self = selfRef.Get();
    if (self == nullptr)
        return;
    for (const Ref<Behaviour>& r : Receivers(*self)) {
        Behaviour* b = r.Get();
        Collider* other = otherRef.Get();
        if (b == nullptr || other == nullptr || b->IsDestroyPending() || !b->gameObject().activeInHierarchy())
            continue;
        if (enter)
            b->OnTriggerEnter(*other);
        else
            b->OnTriggerExit(*other);
    }
}

void Dispatch(const std::vector<TriggerEvent>& events)
{
    for (const TriggerEvent& e : events) {
        if (e.a.Get() == nullptr || e.b.Get() == nullptr)
            continue;
        Deliver(e.a, e.b, e.enter);
        Deliver(e.b, e.a, e.enter);
    }
}

// Runs last before the end-of-frame flush: pairs with a side marked for destruction leave now,
// while both colliders can still be handed to the handlers.
void ReportDepartures()
{
    std::vector<TriggerEvent> events;
    auto& contacts = Contacts();
    for (auto it = contacts.begin(); it != contacts.end();) {
        Collider* a = it->second.a.Get();
        Collider* b = it->second.b.Get();
        if (a == nullptr || b == nullptr || a->IsDestroyPending() || b->IsDestroyPending()) {
            events.push_back({it->second.a, it->second.b, false});
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    Dispatch(events);
}
}  // namespace

int LayerMask::GetMask(std::initializer_list<int> layers)
{
    int mask = 0;
    for (int layer : layers)
        if (layer >= 0 && layer < 32)
            mask |= 1 << layer;
    return mask;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask)
{
    bool found = false;
    float best = maxDistance;
    for (Collider* c : LiveColliders(layerMask)) {
        float distance = 0.0f;
        Vector3 normal{0.0f};
        if (!Shapes::Raycast(c->GetWorldShape(), ray, best, distance, normal))
            continue;
        if (found && distance >= best)
            continue;
        found = true;
        best = distance;
        hit.collider = Ref<Collider>(c);
        hit.gameObject = Ref<GameObject>(&c->gameObject());
        hit.transform = Ref<Transform>(&c->transform());
        hit.point = ray.GetPoint(distance);
        hit.normal = normal;
        hit.distance = distance;
    }
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask)
{
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask)
{
    std::vector<RaycastHit> hits;
    for (Collider* c : LiveColliders(layerMask)) {
        float distance = 0.0f;
        Vector3 normal{0.0f};
        if (!Shapes::Raycast(c->GetWorldShape(), ray, maxDistance, distance, normal))
            continue;
        RaycastHit h;
        h.collider = Ref<Collider>(c);
        h.gameObject = Ref<GameObject>(&c->gameObject());
        h.transform = Ref<Transform>(&c->transform());
        h.point = ray.GetPoint(distance);
        h.normal = normal;
        h.distance = distance;
        hits.push_back(h);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask)
{
    const WorldShape probe = SphereShape{center, std::fabs(radius)};
    std::vector<Collider*> found;
    for (Collider* c : LiveColliders(layerMask))
        if (Shapes::Overlap(c->GetWorldShape(), probe))
            found.push_back(c);
    return found;
}

void Physics::Simulate()
{
    const std::vector<Collider*> live = LiveColliders(AllLayers);
    std::vector<WorldShape> shapes;
    std::vector<Bounds> bounds;
    std::vector<const Rigidbody*> bodies;
    shapes.reserve(live.size());
    bounds.reserve(live.size());
    bodies.reserve(live.size());
    for (Collider* c : live) {
        shapes.push_back(c->GetWorldShape());
        bounds.push_back(Shapes::BoundsOf(shapes.back()));
        bodies.push_back(c->attachedRigidbody());
    }

    // Only pairs with a body can report, and a level has few bodies among many volumes: pair
    // each collider that has one with every other collider.
    std::map<PairKey, Contact> now;
    for (size_t i = 0; i < live.size(); ++i) {
        if (bodies[i] == nullptr)
            continue;
        for (size_t j = 0; j < live.size(); ++j) {
            if (j == i || (bodies[j] != nullptr && j < i))
                continue;  // a pair of two bodies is tested once, from its first member
            if (bodies[i] == bodies[j] || (!live[i]->isTrigger && !live[j]->isTrigger))
                continue;
            if (!bounds[i].Intersects(bounds[j]) || !Shapes::Overlap(shapes[i], shapes[j]))
                continue;
            // Scene order decides who hears of a contact first.
            Collider* first = live[std::min(i, j)];
            Collider* second = live[std::max(i, j)];
            now.emplace(KeyOf(*first, *second), Contact{Ref<Collider>(first), Ref<Collider>(second)});
        }
    }

    std::vector<TriggerEvent> events;
    auto& before = Contacts();
    for (const auto& [key, contact] : before)
        if (now.find(key) == now.end())
            events.push_back({contact.a, contact.b, false});
    for (const auto& [key, contact] : now)
        if (before.find(key) == before.end())
            events.push_back({contact.a, contact.b, true});
    before = std::move(now);
    Dispatch(events);
}

void Physics::EnsureInstalled()
{
    if (!Engine::HasSystem(stepSystem)) {
        // A fresh engine: contacts of the previous run point at freed objects.
        Contacts().clear();
        stepSystem = Engine::AddSystem(Engine::Phase::FixedStep, [] { Simulate(); });
    }
    // The last phase before the end-of-frame flush.
    if (!Engine::HasSystem(departureSystem))
        departureSystem = Engine::AddSystem(Engine::Phase::Render, [] { ReportDepartures(); });
}

size_t Physics::ContactCount() { return Contacts().size(); }
