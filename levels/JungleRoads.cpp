// JungleRoads: the Jungle devices' rules in the road model.
#include "levels/JungleRoads.h"

#include "levels/Roads.h"

// Keeps the state of the portals, gates, acid and sand in arrays indexed by tile id, so it stays
// with a tile while twists move that tile between slots. Setup must run first: it sizes the arrays
// and fills them from the level's devices. After that Enter and Leave update the counters and the
// twist block as the astronaut crosses tiles, OnTwist flips the sand, and Closed tells which tiles
// these devices shut. Teleport indexes the portal list unchecked, so Teleports must have agreed to
// the same target first.
void JungleRoads::Setup(const LevelFile& level, const CubeGeometry& geometry, size_t tiles)
{
    acid.assign(tiles, false);
    sand.assign(tiles, false);
    sandUp.assign(tiles, false);
    flyTrap.assign(tiles, false);
    gateA.assign(tiles, false);
    gateUsed.assign(tiles, false);
    portal.assign(tiles, -1);
    gateTo.assign(tiles, -1);
    for (const LevelDevice& d : level.devices) {
        const int home = geometry.SlotOf(d.Tile());
        if (home < 0)
            continue;
        const auto h = static_cast<size_t>(home);
        if (d.type == "acidTile") {
            acid[h] = true;
        } else if (d.type == "sand") {
            sand[h] = true;
            const DeviceValue* up = d.Find("startUp");
            // A heap without startUp starts raised, so its tile is closed until the first twist.
            sandUp[h] = up == nullptr || std::get<bool>(*up);
        } else if (d.type == "flyTrap") {
            flyTrap[h] = true;
        } else if (d.type == "portalGate") {
            const DeviceValue* to = d.Find("to");
            const int b = to != nullptr ? geometry.SlotOf(std::get<TileRef>(*to)) : -1;
            if (b >= 0) {
                gateA[h] = true;
                gateTo[h] = b;
            }
        } else if (d.type == "portal") {
            PortalState p;
            p.tile = home;
            if (const DeviceValue* limit = d.Find("travelLimit"))
                p.travelLimit = std::get<int>(*limit);
            // Taken before the push, so the index is the new portal's place in the list: 0 for the
            // first.
            portal[h] = static_cast<int>(portals.size());
            portals.push_back(p);
            // Skips anyOther, since Any() already sees portals through their list.
            continue;
        } else {
            continue;
        }
        anyOther = true;
    }
}

bool JungleRoads::Closed(int tile) const
{
    const auto t = static_cast<size_t>(tile);
    // A negative id becomes a huge size_t and fails this test too, as does every id before Setup,
    // when the arrays are empty.
    if (t >= sand.size())
        return false;
    if (sand[t] && sandUp[t])
        return true;
    return portal[t] >= 0 && portals[static_cast<size_t>(portal[t])].collapsed;
}

bool JungleRoads::CrossingMatters(int tile) const
{
    const auto t = static_cast<size_t>(tile);
    // Sand is left out because it changes with twists, not with crossing; a used gate no longer
    // does anything.
    return t < acid.size() && (acid[t] || portal[t] >= 0 || (gateA[t] && !gateUsed[t]));
}

void JungleRoads::OnTwist()
{
    for (size_t t = 0; t < sand.size(); ++t)
        if (sand[t])
            sandUp[t] = !sandUp[t];
}

int JungleRoads::LivePortals() const
{
    int live = 0;
    for (const PortalState& p : portals)
        live += p.collapsed ? 0 : 1;
    return live;
}

void JungleRoads::Collapse(PortalState& p) { p.collapsed = true; }

bool JungleRoads::PortalHasExit(const Roads& roads, int tile) const
{
    const CubeGeometry& g = roads.Geometry();
    const int slot = roads.SlotOfTile(tile);
    for (int side = 0; side < 4; ++side) {
        const SlotNeighbour& n = g.Neighbour(slot, side);
        if (n.slot < 0 || n.acrossEdge)
            continue;  // the exit test looks along the portal's own face only
        const int next = roads.TileAt(n.slot);
        // A walk target: a road the level did not block, not a collapsed portal (a raised heap
        // keeps its walk target).
        const bool collapsed =
            portal[static_cast<size_t>(next)] >= 0 && portals[static_cast<size_t>(portal[static_cast<size_t>(next)])].collapsed;
        if (roads.hasRoad[static_cast<size_t>(next)] && !roads.blocked[static_cast<size_t>(next)] && !collapsed)
            return true;
    }
    return false;
}

void JungleRoads::Enter(Roads& roads, int tile, WalkOutcome&)
{
    const auto t = static_cast<size_t>(tile);
    if (t >= acid.size())
        return;
    (void)roads;
    // The acid stays after it is paid for, so entering the same tile twice adds 2.
    if (acid[t])
        acidTwists += 1;
    if (portal[t] >= 0) {
        // Walked in: the other portals light up and twisting waits.
        inPortal = true;
        twistsBlocked = true;
    }
}

void JungleRoads::Leave(Roads&, int tile)
{
    const auto t = static_cast<size_t>(tile);
    if (t >= portal.size() || portal[t] < 0)
        return;
    PortalState& p = portals[static_cast<size_t>(portal[t])];
    inPortal = false;
    // A journey's destination collapses only here, on walking out. With a limit of 2, teleporting
    // from A to B, stepping out and in again and teleporting back brings both to 2: B collapses at
    // that departure, A when the astronaut walks out of it.
    if (!p.collapsed && p.travelNum >= p.travelLimit)
        Collapse(p);
    // Walked out (a teleport's departure never comes here): a lone portal leads nowhere.
    if (LivePortals() == 1)
        for (PortalState& other : portals)
            if (!other.collapsed)
                Collapse(other);
    twistsBlocked = false;
}

bool JungleRoads::Teleports(const Roads& roads, int target) const
{
    if (!inPortal || target < 0)
        return false;
    const int here = roads.astronautTile;
    // The target is a slot, while the portal arrays go by tile id.
    const int there = roads.TileAt(target);
    const auto h = static_cast<size_t>(here), d = static_cast<size_t>(there);
    return portal[h] >= 0 && portal[d] >= 0 && here != there && !portals[static_cast<size_t>(portal[d])].collapsed;
}

void JungleRoads::Teleport(Roads& roads, int target, WalkOutcome& outcome)
{
    const int here = roads.astronautTile;
    const int there = roads.TileAt(target);
    PortalState& from = portals[static_cast<size_t>(portal[static_cast<size_t>(here)])];
    PortalState& to = portals[static_cast<size_t>(portal[static_cast<size_t>(there)])];
    from.travelNum += 1;
    to.travelNum += 1;
    teleports += 1;
    outcome.moved = true;
    // Leaving the source by teleport: it wears, but the lone-portal rule and the twist block
    // wait for a walk out of the destination.
    inPortal = false;
    if (from.travelNum >= from.travelLimit)
        Collapse(from);
    // The move bypasses this struct's Enter and Leave: Enter would set inPortal again, and Leave
    // would lift the twist block too early.
    roads.astronautTile = there;
    roads.starOnTile[static_cast<size_t>(there)] = 0;
    // Tested after the source has worn, so a source that just collapsed beside the destination
    // does not count as its exit.
    if (!PortalHasExit(roads, there)) {
        roads.dead = true;
        outcome.died = true;
        outcome.deathDevice = "portal";
        outcome.failure = "the portal on " + TileRefText(roads.Geometry().Slot(target).ref) +
                          " has no walk target beside it on its face: the astronaut dies on arrival";
        Collapse(to);
    }
}

void JungleRoads::AfterWalk(Roads& roads, WalkOutcome& outcome)
{
    const auto t = static_cast<size_t>(roads.astronautTile);
    if (t >= gateA.size() || !gateA[t] || gateUsed[t] || roads.dead || roads.won)
        return;
    gateUsed[t] = true;
    // Setup marks gateA only when gate B was found, so this id is never -1 here.
    const int b = gateTo[t];
    // Unlike a teleport, the beam uses the road model's own Leave and Enter, so the rules for
    // leaving and entering apply at both ends, such as the cost of acid on gate B.
    roads.Leave(roads.astronautTile);
    roads.astronautTile = b;
    roads.Enter(b, outcome);
}
