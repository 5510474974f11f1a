// NavPiece: world placement and openings of a tile piece.
#include "platform/nav/NavPiece.h"

#include "platform/core/GameObject.h"

#include <cmath>

void NavPiece::SetEnabled(bool value) { enabledSelf = value; }

bool NavPiece::IsLive() const { return enabledSelf && !IsDestroyPending() && gameObject().activeInHierarchy(); }

Vector3 NavPiece::Center() const { return transform().position(); }

Vector3 NavPiece::Normal() const { return transform().up(); }

// Only the x scale counts, and fabs keeps the size positive for a mirrored object: tileSize 1 at
// scale -2 gives 2.
float NavPiece::WorldSize() const { return tileSize * std::fabs(transform().lossyScale().x); }

// One world direction per open side, in bit order 1, 2, 4, 8. Only the rotation is applied, so
// scale does not stretch them.
std::vector<Vector3> NavPiece::OpenDirections() const
{
    std::vector<Vector3> dirs;
    const Quaternion r = transform().rotation();
    const int open = LocalOpenings();
    for (int bit = 1; bit <= 8; bit <<= 1)
        if ((open & bit) != 0)
            dirs.push_back(r * RoadDirVector(bit));
    return dirs;
}
