// StarsOnShip: the row of star icons on the ship, one per star of the level, lit as stars are
// collected and hidden altogether once all are taken.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <string>

class StarsOnShip : public Behaviour {
public:
    Ref<Transform> starContent;
    std::string starTemplate = "ShipStarIcon";  // object template of one icon; child 0 is the lit star

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void AddStar(int stars);

private:
    Subscription starsUpdated;
};
