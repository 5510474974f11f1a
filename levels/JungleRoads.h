// JungleRoads: what the Jungle planet's devices do to the road model — portals (the tap on a lit
// portal teleports; journeys wear a portal out until it collapses into a road block; arriving
// where no walk target lies beside the portal on its face kills), one-way gate pairs (stopping
// in gate A moves the astronaut to gate B, once), acid (each entry costs a twist) and sand heaps
// (raised and lowered at every twist). Fly traps change no road; their bite is timed, so the
// replay watches for it. Roads owns one of these and calls it from its twist, walk, entry and
// exit steps; the rules are the game's (mechanics/jungle/), in tile ids.
#pragma once
#include "levels/CubeGeometry.h"
#include "levels/LevelFile.h"

#include <string>
#include <vector>

class Roads;
struct WalkOutcome;

struct JungleRoads {
    // Per tile id.
    std::vector<bool> acid, sand, sandUp, flyTrap, gateA;
    std::vector<int> portal;  // index into portals, -1 for none
    std::vector<int> gateTo;  // gate A: the tile id of its gate B
    std::vector<bool> gateUsed;
    struct PortalState {
        int tile = 0;
        int travelLimit = 2;
        int travelNum = 0;
        bool collapsed = false;
    };
    std::vector<PortalState> portals;
    bool inPortal = false;       // walked into a portal: a tap on another live portal teleports
    bool twistsBlocked = false;  // from walking into a portal until walking out of one
    int acidTwists = 0;          // twists spent by stepping onto acid
    int teleports = 0;

    void Setup(const LevelFile& level, const CubeGeometry& geometry, size_t tiles);
    bool Any() const { return !portals.empty() || anyOther; }
    // The tile cannot be walked: a raised heap, a collapsed portal.
    bool Closed(int tile) const;
    // Entering or leaving the tile changes a device (the walk planner keeps such tiles apart).
    bool CrossingMatters(int tile) const;
    void OnTwist();
    void Enter(Roads& roads, int tile, WalkOutcome& outcome);
    void Leave(Roads& roads, int tile);
    // A tap on `target` while standing in a portal: the teleport there, if it is one.
    bool Teleports(const Roads& roads, int target) const;
    void Teleport(Roads& roads, int target, WalkOutcome& outcome);
    // After a walk: a live gate A under the astronaut beams it to gate B.
    void AfterWalk(Roads& roads, WalkOutcome& outcome);
    // The portal on `tile` has a tile with a walk target beside it on its own face.
    bool PortalHasExit(const Roads& roads, int tile) const;

private:
    bool anyOther = false;
    void Collapse(PortalState& p);
    int LivePortals() const;
};
