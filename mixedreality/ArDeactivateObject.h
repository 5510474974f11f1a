// ArDeactivateObject: marks an object of the level that is hidden while AR is on, since in AR the
// planet stands in the room the phone's camera shows, not in space.
#pragma once
#include "platform/core/Behaviour.h"

class ArDeactivateObject : public Behaviour {
public:
    void Start() override;

    // Marks, in the active scene when it is a level, the objects that show space around the
    // planet: the motes drifting past it (the sky goes with the level's camera, the board moves
    // onto the table). Each object is marked once.
    static void PlaceInLevel();
};
