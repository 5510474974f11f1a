// AddBlueWalls: on the first frame, shows the wall pieces (its four children) that fit the shape
// of its tile, read from its grandparent's name ("WhiteTileS", ...).
#pragma once
#include "platform/core/Behaviour.h"

#include <string>
#include <vector>

class AddBlueWalls : public Behaviour {
public:
    std::string parentName;

    void Start() override;
    // The children shown for a grandparent's name.
    static std::vector<int> PiecesFor(const std::string& grandparentName);
};
