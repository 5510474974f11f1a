// AsteroidTileFall: a tile of loose asteroid rock. Half a second after the astronaut walks off
// it, the tile breaks away: a broken copy (`brokenTile`, an object template) takes its place and
// crumbles, and the tile — its walk target, its rock and its road — is gone. It sits on the
// object that owns the tile's walk target; while the astronaut has come back and stands on the
// tile (it is that object's first child) the fall waits.
#pragma once
#include "platform/core/Behaviour.h"

#include <string>

class AsteroidTileFall : public Behaviour {
public:
    std::string brokenTile = "Lava/BrokenTile";

    static constexpr float dropDelay = 0.5f;

    void OnTriggerExit(Collider& other) override;

private:
    bool broken = false;
    Routine Drop();
};
