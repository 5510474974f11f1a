// AddBlueWalls: the shape table.
#include "mechanics/AddBlueWalls.h"

#include "platform/core/GameObject.h"

std::vector<int> AddBlueWalls::ShownFor(const std::string& name)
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

// The name comes from two levels up. Without a grandparent it is empty, ShownFor returns no
// children and nothing is shown.
void AddBlueWalls::Start()
{
    const Transform* parent = transform().parent();
    const Transform* grandparent = parent != nullptr ? parent->parent() : nullptr;
    parentName = grandparent != nullptr ? grandparent->gameObject().name : std::string();
    for (int child : ShownFor(parentName))
        if (child < transform().childCount())
            transform().GetChild(child)->gameObject().SetActive(true);
}
