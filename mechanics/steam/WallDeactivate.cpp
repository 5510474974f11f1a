// WallDeactivate: buttons hold the white walls open.
#include "mechanics/steam/WallDeactivate.h"

#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "play/DeviceMoments.h"

namespace {
const char* const shapeNames[] = {"MeshS", "MeshC", "MeshT", "MeshX", "MeshD"};

bool IsAstronaut(Collider& other) { return other.gameObject().CompareTag("Player"); }
}  // namespace

void WallDeactivate::Start()
{
    walls.clear();
    navMesh.clear();
    smallMesh.clear();
    for (GameObject* wall : GameObject::FindGameObjectsWithTag("WhiteWall")) {
        walls.emplace_back(wall);
        Transform* parent = wall->transform().parent();
        Transform* grandparent = parent != nullptr ? parent->parent() : nullptr;
        GameObject* surface = nullptr;
        if (grandparent != nullptr)
            for (const char* name : shapeNames)
                if (Transform* t = grandparent->Find(name); t != nullptr && surface == nullptr)
                    surface = &t->gameObject();
        Transform* cap = parent != nullptr ? parent->Find("Mesh0white") : nullptr;
        navMesh.emplace_back(surface);
        smallMesh.emplace_back(cap != nullptr ? &cap->gameObject() : nullptr);
        // A closed wall blocks its tile.
        if (cap != nullptr)
            cap->gameObject().SetActive(true);
        if (surface != nullptr)
            surface->SetActive(false);
    }
    NavMesh::MarkDirty();
}

void WallDeactivate::OnTriggerEnter(Collider& other)
{
    if (!IsAstronaut(other))
        return;
    multipleButtons += 1;
    pressing = true;
    WallStatus(false);
    DeviceMoments::Note();  // the walls have just opened
}

void WallDeactivate::OnTriggerExit(Collider& other)
{
    if (!IsAstronaut(other))
        return;
    multipleButtons -= 1;
    pressing = false;
    if (multipleButtons == 0)
        WallStatus(true);
}

void WallDeactivate::OnDestroy()
{
    // The count is shared by the level's buttons and outlives none of them: a button destroyed
    // while pressed (the level left while standing on it) takes its press along.
    if (pressing)
        multipleButtons -= 1;
    pressing = false;
}

void WallDeactivate::WallStatus(bool b)
{
    for (size_t i = 0; i < walls.size(); ++i) {
        if (GameObject* cap = smallMesh[i].Get())
            cap->SetActive(b);
        if (GameObject* surface = navMesh[i].Get())
            surface->SetActive(!b);
        if (GameObject* wall = walls[i].Get())
            wall->SetActive(b);
    }
    NavMesh::MarkDirty();
}
