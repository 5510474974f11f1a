// AddBlueWalls: the wall pieces round a white tile, shown at level start to match the shape of
// the tile's road (its grandparent's name, "WhiteTileS" ...): the first of its four children
// closes the end of a dead end, the others follow the road's sides.
#pragma once
#include "platform/core/Behaviour.h"

#include <string>
#include <vector>

class AddBlueWalls : public Behaviour {
public:
    std::string parentName;

    void Start() override;
    // The children shown for a grandparent's name ("WhiteTileC": 0 and 1; unknown: none).
    static std::vector<int> ShownFor(const std::string& grandparentName);
};
