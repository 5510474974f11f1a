// AddSand: a sand heap on a tile that rises and sinks at every twist: raised, it hides the
// tile's walkable surface (the tile is blocked); lowered, it shows it again.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

class Animator;

class AddSand : public Behaviour {
public:
    bool startUp = true;
    Ref<Animator> anim;
    // The tile's walkable surface ("MeshS" ... beside the heap); set in the level when the tile
    // has none of those.
    Ref<GameObject> navMesh;

    void Start() override;
    void OnDisable() override;
    void Blocking();

private:
    Subscription onTurn;
};
