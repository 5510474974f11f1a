// Scene: ownership of game objects.
#include "platform/core/Scene.h"

#include "platform/core/ObjectLifetime.h"
#include "platform/core/SceneManager.h"

namespace {
// Starts at 0 while the cached look-ups start at the largest uint64_t, so their first call walks
// the scenes.
uint64_t hierarchyVersion = 0;
}  // namespace

uint64_t HierarchyVersion() { return hierarchyVersion; }
void NoteHierarchyChange() { ++hierarchyVersion; }

Scene::Scene(std::string name) : sceneName(std::move(name)) { NoteHierarchyChange(); }

Scene::~Scene()
{
    // Runs while the member lists still exist; they are destroyed only after this body.
    ObjectLifetime::TearDown(*this);
    NoteHierarchyChange();
}

GameObject& Scene::CreateObject(const std::string& name, Transform* parent)
{
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject& ref = *go;
    ref.name = name;
    auto transform = std::make_unique<Transform>();
    transform->owner = &ref;
    ref.transformComponent = transform.get();
    ref.components.push_back(std::move(transform));
    Adopt(std::move(go));
    // Listed as a root first, since SetParent takes the object out of its current sibling list; a
    // parent in another scene then moves it there.
    roots.push_back(&ref.transform());
    NoteHierarchyChange();
    if (parent != nullptr)
        ref.transform().SetParent(parent, false);
    return ref;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    std::vector<GameObject*> list;
    for (Transform* t : roots)
        list.push_back(&t->gameObject());
    return list;
}

void Scene::Adopt(std::unique_ptr<GameObject> object)
{
    object->ownerScene = this;
    object->sceneIndex = objects.size();
    objects.push_back(std::move(object));
    NoteHierarchyChange();
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object)
{
    const size_t index = object.sceneIndex;
    std::unique_ptr<GameObject> owned = std::move(objects[index]);
    // The last object fills the gap, so order is not kept: releasing index 1 of 5 moves object 4
    // to index 1. If the released object is itself last, its slot is already null and must not be
    // dereferenced.
    if (index + 1 != objects.size()) {
        objects[index] = std::move(objects.back());
        objects[index]->sceneIndex = index;
    }
    objects.pop_back();
    NoteHierarchyChange();
    return owned;
}
