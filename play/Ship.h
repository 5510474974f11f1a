// Ship: the level's goal. Stays closed — its tile off the navigation graph, a blockade in the
// way — until the last star is collected; shows the selected ship model.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class Animator;
class ShipControl;

class Ship : public Behaviour {
public:
    Ref<GameObject> shipPlacement;
    Ref<GameObject> NavMeshTile;
    Ref<GameObject> blockade;
    Ref<ShipControl> ship;
    Ref<Animator> anim;

    bool ready() const { return isReady; }

    void Awake() override;
    void Start() override;
    void MakeShipReady();
    void DeactivateXrayOnShip();
    void CheckForShipToDisplay();

private:
    bool isReady = false;
};
