// NavMeshPath: path length.
#include "platform/nav/NavMeshPath.h"

// Gives 0 for fewer than two corners, as the loop starts at 1.
float NavMeshPath::Length() const
{
    float total = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i)
        total += glm::length(corners[i] - corners[i - 1]);
    return total;
}
