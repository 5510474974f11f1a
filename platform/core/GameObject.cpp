// GameObject: creation, components, activation, messages, look-ups, and the engine's lifetime
// rules (awake batches, deferred destruction).
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/ObjectLifetime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace {
// Builds game objects from components, switches them on and off, delivers messages and takes
// objects down in two stages. Attach and SetActive lead to WakeComponent, directly or through the
// awake queue while a batch is open. Destroy only marks an object and queues its id; Flush later
// runs the hooks and frees the memory. The queues are shared by all scenes and hold handles or ids
// instead of pointers, because a hook can destroy what is still waiting. Changes made here to
// parents, active flags or components call NoteHierarchyChange, on which cached answers depend.
int awakeBatchDepth = 0;
std::vector<Ref<Component>> awakeQueue;
std::vector<ObjectId> destroyQueue;
struct TimedDestroy {
    ObjectId id;
    float dueTime;
};
std::vector<TimedDestroy> timedDestroys;

// Everything below `go` (itself first), whatever its state: the lifetime rules must reach objects
// that look-ups skip (inactive ones, ones already marked for destruction).
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out)
{
    // A parent is listed before its children; DestroyNow walks the list backwards and relies on
    // this order.
    out.push_back(&go);
    for (Transform* child : go.transform().Children())
        CollectSubtree(child->gameObject(), out);
}
std::vector<GameObject*> Subtree(GameObject& go)
{
    std::vector<GameObject*> out;
    CollectSubtree(go, out);
    return out;
}

std::vector<Behaviour*> BehavioursOf(const GameObject& go)
{
    std::vector<Behaviour*> list;
    for (const auto& c : go.Components())
        if (auto* b = c->AsBehaviour())
            list.push_back(b);
    return list;
}
}  // namespace

// --- Creation and components ---------------------------------------------------------------

GameObject& GameObject::Create(const std::string& name, Transform* parent)
{
    Scene& scene = parent != nullptr ? parent->gameObject().scene() : SceneManager::GetActiveScene();
    return scene.CreateObject(name, parent);
}

GameObject::~GameObject()
{
    // Components die in reverse order, the transform last: behaviours may still read it.
    while (components.size() > 1)
        components.pop_back();
    components.clear();
}

// True when this object and its ancestors all have their own flag set. The answer is cached with
// the hierarchy version it was worked out for, so a change to a flag or parent that does not call
// NoteHierarchyChange would leave a stale answer behind.
bool GameObject::activeInHierarchy() const
{
    if (activeVersion == HierarchyVersion())
        return activeAnswer;
    activeAnswer = true;
    for (const Transform* t = transformComponent; t != nullptr; t = t->parent())
        if (!t->gameObject().active) {
            activeAnswer = false;
            break;
        }
    activeVersion = HierarchyVersion();
    return activeAnswer;
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    // The reference is taken first because the pointer is empty once it has been moved into the
    // list.
    Component& c = *component;
    c.owner = this;
    components.push_back(std::move(component));
    NoteHierarchyChange();
    if (!activeInHierarchy())
        return;  // wakes when the object is first activated
    if (ObjectLifetime::InAwakeBatch())
        awakeQueue.push_back(Ref<Component>(&c));
    else
        ObjectLifetime::WakeComponent(c);
}

// Puts another transform in the place of the current one, keeping position, parent, children and
// the place among the siblings. Parent, children and siblings hold raw pointers to the old
// transform, so each of them is redirected before it dies.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement)
{
    Transform& old = *transformComponent;
    replacement->owner = this;
    replacement->localPosition = old.localPosition;
    replacement->localRotation = old.localRotation;
    replacement->localScale = old.localScale;
    replacement->parentTransform = old.parentTransform;
    replacement->children = std::move(old.children);
    for (Transform* child : replacement->children)
        child->parentTransform = replacement.get();
    std::vector<Transform*>& siblings = old.Siblings();
    std::replace(siblings.begin(), siblings.end(), &old, replacement.get());
    transformComponent = replacement.get();
    // Frees the old transform, so this has to follow the last use of `old`. Slot 0 always holds
    // the transform; the destructor and Flush count on that.
    components[0] = std::move(replacement);
    NoteHierarchyChange();
}

void GameObject::SetActive(bool value)
{
    if (active == value)
        return;
    // Compares the effective state before and after, not the flag. Under an inactive parent,
    // setting a child to true gives false both times, so no hook runs until the parent is
    // activated.
    const bool wasActive = activeInHierarchy();
    active = value;
    // Must stand between the two queries: without a new version the second would return the cached
    // first answer.
    NoteHierarchyChange();
    const bool nowActive = activeInHierarchy();
    if (wasActive == nowActive)
        return;
    if (nowActive)
        ObjectLifetime::Activate(*this);
    else
        ObjectLifetime::Deactivate(*this);
}

// --- Messages -------------------------------------------------------------------------------

void GameObject::SendMessage(const std::string& operation, const MessageArg& arg) const
{
    if (!activeInHierarchy())
        return;
    // Disabled behaviours receive messages too; only the object's active state counts.
    for (Behaviour* b : BehavioursOf(*this))
        b->ReceiveMessage(operation, arg);
}

void GameObject::BroadcastMessage(const std::string& operation, const MessageArg& arg) const
{
    std::vector<Ref<Behaviour>> receivers;
    VisitSubtree(false, [&receivers](const GameObject& go) {
        for (Behaviour* b : BehavioursOf(go))
            receivers.push_back(Ref<Behaviour>(b));
        return true;
    });
    // Resolved again one by one: a handler may deactivate or destroy others.
    for (const Ref<Behaviour>& r : receivers)
        if (Behaviour* b = r.Get(); b != nullptr && b->gameObject().activeInHierarchy())
            b->ReceiveMessage(operation, arg);
}

// --- Look-ups -------------------------------------------------------------------------------

GameObject* GameObject::Find(const std::string& name)
{
    GameObject* found = nullptr;
    for (Scene* scene : LoadedScenes()) {
        scene->Visit(false, [&](const GameObject& go) {
            if (go.name == name)
                found = const_cast<GameObject*>(&go);
            // Returning false ends the visit at the first match.
            return found == nullptr;
        });
        if (found != nullptr)
            break;
    }
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag)
{
    std::vector<GameObject*> all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag)
{
    std::vector<GameObject*> found;
    for (Scene* scene : LoadedScenes()) {
        scene->Visit(false, [&](const GameObject& go) {
            if (go.tag == tag)
                found.push_back(const_cast<GameObject*>(&go));
            return true;
        });
    }
    return found;
}

// --- Destruction ----------------------------------------------------------------------------

void Destroy(Object* object)
{
    if (object == nullptr || object->IsDestroyPending())
        return;
    if (dynamic_cast<Transform*>(object) != nullptr) {
        Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its game object instead");
        return;
    }
    // The object stays in memory, with its pending flag set, until the next Flush.
    ObjectLifetime::MarkForDestroy(*object);
}

void Destroy(Object* object, float seconds)
{
    if (object == nullptr)
        return;
    if (seconds <= 0.0f) {
        Destroy(object);
        return;
    }
    // The deadline is in game time: 2 seconds asked for at time 10 falls due at 12. The object is
    // not marked as pending until then.
    ObjectLifetime::DestroyLater(*object, Time::time + seconds);
}

AwakeBatch::AwakeBatch() { ObjectLifetime::BeginAwakeBatch(); }
AwakeBatch::~AwakeBatch() { ObjectLifetime::EndAwakeBatch(); }

// --- ObjectLifetime -------------------------------------------------------------------------

void ObjectLifetime::WakeComponent(Component& c)
{
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b == nullptr || c.IsDestroyPending())
        return;
    // Held as a handle because Awake can run any code, including code that frees this behaviour.
    Ref<Behaviour> self(b);
    if (!b->awoken) {
        b->awoken = true;
        b->Awake();
    }
    // Awake may have deactivated, disabled or destroyed it.
    b = self.Get();
    // A nested activation inside Awake may already have called OnEnable; enableNotified stops a
    // second call. A disabled behaviour still gets its Awake, but no OnEnable until SetEnabled
    // turns it on.
    if (b != nullptr && !b->IsDestroyPending() && b->enabledSelf && !b->enableNotified && b->gameObject().activeInHierarchy()) {
        b->enableNotified = true;
        b->OnEnable();
    }
}

void ObjectLifetime::Activate(GameObject& go)
{
    // Collected before any hook runs, since an Awake may add components or children and change the
    // lists being walked.
    std::vector<Ref<Component>> wake;
    go.VisitSubtree(false, [&wake](const GameObject& o) {
        for (const auto& c : o.Components())
            if (c->AsBehaviour() != nullptr)
                wake.push_back(Ref<Component>(c.get()));
        return true;
    });
    for (const Ref<Component>& r : wake) {
        Component* c = r.Get();
        // An earlier hook in this loop may have destroyed this component or switched its object
        // off again.
        if (c == nullptr || !c->gameObject().activeInHierarchy())
            continue;
        if (InAwakeBatch())
            awakeQueue.push_back(r);
        else
            WakeComponent(*c);
    }
}

void ObjectLifetime::Deactivate(GameObject& go)
{
    std::vector<Ref<Behaviour>> disable;
    // Takes the whole subtree, inactive parts included; enableNotified then limits OnDisable to
    // the behaviours that had their OnEnable.
    for (GameObject* o : Subtree(go))
        for (Behaviour* b : BehavioursOf(*o))
            disable.push_back(Ref<Behaviour>(b));
    for (const Ref<Behaviour>& r : disable) {
        Behaviour* b = r.Get();
        if (b == nullptr)
            continue;
        b->StopAllRoutines();
        if (b->enableNotified) {
            b->enableNotified = false;
            b->OnDisable();
        }
    }
}

void ObjectLifetime::BeginAwakeBatch() { ++awakeBatchDepth; }

void ObjectLifetime::EndAwakeBatch()
{
    // Batches nest: with depth 2 the inner end leaves 1 and returns, and only the outer end
    // reaches 0 and wakes the queue.
    if (--awakeBatchDepth > 0)
        return;
    // Wakes in the order of addition; components added by an Awake wake at once.
    std::vector<Ref<Component>> queue = std::move(awakeQueue);
    awakeQueue.clear();
    for (const Ref<Component>& r : queue)
        if (Component* c = r.Get(); c != nullptr && c->gameObject().activeInHierarchy())
            WakeComponent(*c);
}

bool ObjectLifetime::InAwakeBatch() { return awakeBatchDepth > 0; }

void ObjectLifetime::MarkForDestroy(Object& object)
{
    object.destroyPending = true;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        // Marks the subtree at once, so that checks of IsDestroyPending see children and
        // components as going too.
        for (GameObject* o : Subtree(*go)) {
            o->destroyPending = true;
            for (const auto& c : o->Components())
                c->destroyPending = true;
        }
    }
    // Only the object asked for is queued, as its children go with it: a parent with two children
    // marks three objects but queues one id.
    destroyQueue.push_back(object.GetInstanceId());
    NoteHierarchyChange();
}

void ObjectLifetime::DestroyLater(Object& object, float gameTime) { timedDestroys.push_back({object.GetInstanceId(), gameTime}); }

void ObjectLifetime::MarkDueDestroys()
{
    for (size_t i = 0; i < timedDestroys.size();) {
        if (timedDestroys[i].dueTime <= Time::time) {
            // The id resolves to null when the object is already gone, and the entry is then just
            // dropped.
            if (Object* o = ObjectRegistry::Resolve(timedDestroys[i].id))
                Destroy(o);
            // The next entry moves into slot i, so i advances only when nothing was erased.
            timedDestroys.erase(timedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void ObjectLifetime::Flush()
{
    MarkDueDestroys();
    // OnDestroy handlers may destroy more: loop until the queue stays empty.
    while (!destroyQueue.empty()) {
        // Works on a batch taken out of the queue, because a hook that calls Destroy appends to
        // destroyQueue during the loop.
        std::vector<ObjectId> queue = std::move(destroyQueue);
        destroyQueue.clear();
        for (ObjectId id : queue) {
            Object* o = ObjectRegistry::Resolve(id);
            // Happens when a child and then its parent were destroyed in one frame, or the
            // reverse, and the parent's turn came first.
            if (o == nullptr)
                continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyNow(*go);
                continue;
            }
            auto* c = static_cast<Component*>(o);
            GameObject& owner = c->gameObject();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->StopAllRoutines();
                if (b->enableNotified) {
                    b->enableNotified = false;
                    b->OnDisable();
                }
                // A behaviour that never woke gets no OnDestroy, so OnDestroy can count on Awake
                // having run.
                if (b->awoken)
                    b->OnDestroy();
            }
            auto& list = owner.components;
            // Starts at 1 to pass over the transform. The search comes after the hooks, which may
            // have changed the list and so the component's index.
            for (size_t k = 1; k < list.size(); ++k) {
                if (list[k].get() == c) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
                    NoteHierarchyChange();
                    break;
                }
            }
        }
    }
}

void ObjectLifetime::ClearQueues()
{
    destroyQueue.clear();
    timedDestroys.clear();
    awakeQueue.clear();
    awakeBatchDepth = 0;
}

// Takes down a whole subtree at once: OnDisable runs for all of it, then OnDestroy, then the root
// is unlinked and the memory freed. During each OnDisable the objects not destroyed by another
// hook are therefore still there to be reached.
void ObjectLifetime::DestroyNow(GameObject& go)
{
    std::vector<GameObject*> subtree = Subtree(go);
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    if (refs.front().Get() == nullptr)
        return;  // a handle that no longer resolves: nothing of it can be reached safely
    NoteHierarchyChange();
    for (const Ref<GameObject>& r : refs) {
        GameObject* o = r.Get();
        if (o == nullptr)
            continue;
        o->destroyPending = true;
        for (Behaviour* b : BehavioursOf(*o)) {
            b->destroyPending = true;
            b->StopAllRoutines();
            if (b->enableNotified) {
                b->enableNotified = false;
                b->OnDisable();
            }
        }
    }
    for (const Ref<GameObject>& r : refs)
        if (GameObject* o = r.Get())
            for (Behaviour* b : BehavioursOf(*o))
                if (b->awoken)
                    b->OnDestroy();
    // Resolved again because the hooks above may have destroyed the root themselves.
    GameObject* root = refs.front().Get();
    if (root == nullptr)
        return;
    Scene& scene = root->scene();
    // Siblings are looked up while the parent link is intact, as it decides which list the root is
    // in.
    std::vector<Transform*>& siblings = root->transform().Siblings();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &root->transform()), siblings.end());
    root->transform().parentTransform = nullptr;
    NoteHierarchyChange();
    // Children first, so no transform outlives its parent's knowledge of it.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it)
        if (GameObject* o = it->Get())
            scene.Release(*o).reset();
}

void ObjectLifetime::TearDown(Scene& scene)
{
    scene.unloading = true;
    NoteHierarchyChange();
    while (!scene.roots.empty()) {
        // Read anew on each pass, since hooks run by DestroyNow may add or remove roots.
        Transform* last = scene.roots.back();
        DestroyNow(last->gameObject());
        // Never spin on a root that could not be taken down.
        if (!scene.roots.empty() && scene.roots.back() == last) {
            scene.roots.pop_back();
            NoteHierarchyChange();
        }
    }
}

// Hands a root and everything below it to another scene. Parent links inside the subtree stay as
// they are and no lifecycle hook is called from here; only the owner and the root lists change.
void ObjectLifetime::MoveRoot(GameObject& root, Scene& to)
{
    Scene& from = root.scene();
    if (&from == &to)
        return;
    if (root.transform().parent() != nullptr) {
        Log::Error("DontDestroyOnLoad only works for root objects: '" + root.name + "' has a parent");
        return;
    }
    std::vector<Transform*>& roots = from.roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &root.transform()), roots.end());
    // Ownership passes object by object, inactive ones included, so that none stays behind with
    // the old scene.
    for (GameObject* o : Subtree(root))
        to.Adopt(from.Release(*o));
    to.roots.push_back(&root.transform());
    NoteHierarchyChange();
}
