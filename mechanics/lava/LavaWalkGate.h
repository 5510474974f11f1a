// LavaWalkGate: the switch a volcano throws on a neighbouring tile — the second child of the
// tile's walkable part. While it is off (the tile is flooded) the tile's roads are off the
// navigation graph, so the astronaut can neither walk to the tile nor cross it; on again, they
// are back. Only the roads it took off are put back (a random lava stone may hold others).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

class NavPiece;

class LavaWalkGate : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    bool Closed() const { return !closed.empty(); }

private:
    std::vector<Ref<NavPiece>> closed;
};
