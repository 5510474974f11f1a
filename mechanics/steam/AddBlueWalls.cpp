// AddBlueWalls: wall pieces by the tile's shape.
#include "mechanics/steam/AddBlueWalls.h"

#include "platform/core/GameObject.h"

// Maps a tile's shape name to child indices and switches those children on once at the start;
// "WhiteTileS", for instance, shows children 0 and 2. Pieces are only ever switched on here, so
// the ones not listed keep the state they were set up with.
std::vector<int> AddBlueWalls::PiecesFor(const std::string& name)
{
    if (name == "WhiteTileD")
        return {0};
    if (name == "WhiteTileS")
        return {0, 2};
    if (name == "WhiteTileC")
        return {0, 1};
    if (name == "WhiteTileT")
        return {0, 1, 2};
    if (name == "WhiteTileX")
        return {0, 1, 2, 3};
    return {};
}

void AddBlueWalls::Start()
{
    Transform* parent = transform().parent();
    Transform* grandparent = parent != nullptr ? parent->parent() : nullptr;
    // Without a grandparent the name matches no shape, so no piece is shown.
    parentName = grandparent != nullptr ? grandparent->gameObject().name : std::string();
    for (int k : PiecesFor(parentName))
        if (Transform* piece = transform().GetChild(k))
            piece->gameObject().SetActive(true);
}
