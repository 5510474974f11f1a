// LavaWalkGate: takes a flooded tile's roads off the graph and puts them back.
#include "mechanics/lava/LavaWalkGate.h"

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavPiece.h"

void LavaWalkGate::OnDisable()
{
    // The gate sits under the tile's walkable part, under the tile's face.
    Transform* walk = transform().parent();
    Transform* face = walk != nullptr ? walk->parent() : nullptr;
    if (face == nullptr)
        return;
    for (NavPiece* piece : face->gameObject().GetComponentsInChildren<NavPiece>(true))
        if (piece->enabled()) {
            piece->SetEnabled(false);
            closed.push_back(Ref<NavPiece>(piece));
        }
    NavMesh::MarkDirty();
}

void LavaWalkGate::OnEnable()
{
    if (closed.empty())
        return;
    for (auto& piece : closed)
        if (NavPiece* p = piece.Get())
            p->SetEnabled(true);
    closed.clear();
    NavMesh::MarkDirty();
}
