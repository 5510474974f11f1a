// PathChanger: the astronaut inside swaps the two blocks.
#include "mechanics/steam/PathChanger.h"

#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"

// Keeps the two blocks in opposite states, starting with the entry block shown, and swaps them as
// an object tagged "Player" enters or leaves. Every swap marks the navigation mesh dirty.
void PathChanger::Start() { Show(true, false); }

void PathChanger::OnTriggerEnter(Collider& other)
{
    if (other.gameObject().CompareTag("Player"))
        Show(false, true);
}

void PathChanger::OnTriggerExit(Collider& other)
{
    if (other.gameObject().CompareTag("Player"))
        Show(true, false);
}

void PathChanger::Show(bool entry, bool exit)
{
    if (GameObject* e = EnteryBlocker.Get())
        e->SetActive(entry);
    if (GameObject* x = ExitBlocker.Get())
        x->SetActive(exit);
    NavMesh::MarkDirty();
}
