// AddSand: the heap's toggle at every twist start.
#include "mechanics/jungle/AddSand.h"

#include "platform/anim/Animator.h"
#include "play/CubeMotion.h"

void AddSand::Start()
{
    onTurn = CubeMotion::OnTurn.Subscribe([this] { Blocking(); });
    if (Transform* tile = transform().parent()) {
        GameObject* found = nullptr;
        // Names are tried in this order among the tile's direct children, and the first match
        // wins. Without a match, the navMesh set in the level stays.
        for (const char* name : {"MeshS", "MeshC", "MeshT", "MeshX", "MeshD"})
            for (int i = 0; i < tile->childCount() && found == nullptr; ++i)
                if (tile->GetChild(i)->gameObject().name == name)
                    found = &tile->GetChild(i)->gameObject();
        if (found != nullptr)
            navMesh = found;
    }
    if (Animator* a = anim.Get())
        a->SetBool("Up", startUp);
    // The surface starts opposite to the heap, the relation Blocking then keeps.
    if (GameObject* surface = navMesh.Get())
        surface->SetActive(!startUp);
}

void AddSand::OnDisable() { onTurn.Reset(); }

void AddSand::Blocking()
{
    GameObject* surface = navMesh.Get();
    if (surface == nullptr)
        return;
    // The surface's active state is the only record of the heap's position: a free tile becomes
    // blocked with Up true, and a blocked one the reverse.
    const bool wasFree = surface->activeSelf();
    surface->SetActive(!wasFree);
    if (Animator* a = anim.Get())
        a->SetBool("Up", wasFree);
}
