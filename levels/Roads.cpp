// The road model: tiles riding on twists, joins between open roads, walks and the ship.
#include "levels/Roads.h"

#include "levels/DeviceSchema.h"
#include "levels/LavaRules.h"
#include "levels/LevelParser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace {
// Navigation costs of one step: centre to centre on a face, and across a cube edge centre to the
// link's end (half a tile less the 0.2 inset), the link (0.2·√2) and on to the next centre.
constexpr double faceStepCost = 1.0;
// Comes to about 0.883, so a step over a cube edge is cheaper than a face step of 1.0. Two roads
// with the same number of steps can therefore differ in length, and PlanWalk must compare costs,
// not step counts.
const double edgeStepCost = 0.6 + 0.2 * std::sqrt(2.0);
// Sums built up from opposite ends of a road can differ in their last bits, so PlanWalk compares
// them within this margin. It is far below the 0.117 between the two step costs.
constexpr double costTolerance = 1e-4;
}  // namespace

// Rotates a four-bit set of open sides, one bit per side. Openings 5 (bits 1 and 4) after one
// quarter turn become 10 (bits 2 and 8); bit 8 wraps round to bit 1.
int TurnOpenings(int openings, int quarterTurns)
{
    // The remainder of a negative number is negative or zero in C++, so 4 is added before the
    // second remainder: -1 becomes 3, and 4 becomes 0.
    const int k = ((quarterTurns % 4) + 4) % 4;
    int bits = openings & 15;
    for (int i = 0; i < k; ++i)
        bits = ((bits << 1) | (bits >> 3)) & 15;
    return bits;
}

// Gives the openings of a shape at turn 0 and rotates them. T is 14 at turn 0 and 13 after one
// turn.
int ShapeOpenings(RoadShape shape, int turn)
{
    int base = 0;
    switch (shape) {
    case RoadShape::S: base = 1 | 4; break;
    case RoadShape::C: base = 1 | 2; break;
    case RoadShape::T: base = 2 | 4 | 8; break;
    case RoadShape::X: base = 15; break;
    case RoadShape::D: base = 1; break;
    }
    return TurnOpenings(base, turn);
}

// Numbers each tile by the slot it starts in, and the tile keeps that number for good. Roads,
// blocks, stars, ice and volcanoes are indexed by tile, so they ride along with a twist untouched;
// only tileAt and quarterAt (by slot) and slotOf (by tile) have to change.
Roads::Roads(const LevelFile& level) : geometry(level.size)
{
    const size_t n = static_cast<size_t>(geometry.SlotCount());
    baseOpenings.assign(n, 0);
    hasRoad.assign(n, false);
    blocked.assign(n, false);
    starOnTile.assign(n, 0);
    slotOf.resize(n);
    tileAt.resize(n);
    quarterAt.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // slotOf and tileAt are inverses of each other. They start as the identity, and Apply must
        // keep them matched.
        slotOf[i] = static_cast<int>(i);
        tileAt[i] = static_cast<int>(i);
    }
    for (const auto& t : level.tiles) {
        const int s = geometry.SlotOf(t.at);
        // A reference off the cube gives a negative slot and is skipped, since it cannot index the
        // arrays.
        if (s < 0)
            continue;
        const auto i = static_cast<size_t>(s);
        hasRoad[i] = t.shape.has_value();
        // The level's own turn is folded in here, so quarterAt counts just the quarter turns
        // gained from twists.
        baseOpenings[i] = t.shape ? ShapeOpenings(*t.shape, t.turn) : 0;
        blocked[i] = t.blocked;
    }
    for (const auto& star : level.stars) {
        const int s = geometry.SlotOf(star.at);
        // Stars add up, so two on one tile count as two in StarsLeft, while one entry takes them
        // both.
        if (s >= 0)
            starOnTile[static_cast<size_t>(s)] += 1;
    }
    // The astronaut's tile indexes arrays without a check, so a position off the cube falls back
    // to tile 0. The ship and flag may stay negative.
    astronautTile = std::max(0, geometry.SlotOf(level.astronaut));
    shipTile = geometry.SlotOf(level.ship.at);
    flagTile = geometry.SlotOf(level.ship.flag);
    passOnce.assign(n, false);
    ice.assign(n, false);
    iceEntries.assign(n, 0);
    avalanche.assign(n, false);
    buried.assign(n, false);
    volcano.assign(n, false);
    for (const auto& device : level.devices) {
        const int home = geometry.SlotOf(device.Tile());
        if (home >= 0) {
            const auto h = static_cast<size_t>(home);
            // Several devices can share a tile, so each flag is or-ed in; a plain assignment would
            // let a later device erase what an earlier one set.
            passOnce[h] = passOnce[h] || DeviceSchema::WalkRule(device.type) == DeviceWalkRule::PassOnce;
            ice[h] = ice[h] || device.type == "iceTile";
            // An asteroid tile breaks away behind the astronaut as an avalanche buries its tile.
            avalanche[h] = avalanche[h] || device.type == "avalanche" || device.type == "asteroidTile";
            volcano[h] = volcano[h] || device.type == "volcano";
        }
        // The model plays a random lava group as raised for good (LavaRules.h).
        const DeviceValue* group = device.type == "randomLava" ? device.Find("group") : nullptr;
        // The block is stored by tile, so it travels with the tile through later twists.
        if (const auto* tiles = group != nullptr ? std::get_if<std::vector<TileRef>>(group) : nullptr)
            for (const TileRef& t : *tiles)
                if (geometry.SlotOf(t) >= 0)
                    blocked[static_cast<size_t>(geometry.SlotOf(t))] = true;
        std::vector<int> tiles;
        // The device's own tile goes first, then the tiles its other fields refer to. References
        // off the cube are kept as -1, and one list is pushed per device, so an index into
        // level.devices also fits deviceTiles.
        tiles.push_back(geometry.SlotOf(device.Tile()));
        for (const auto& [name, value] : device.fields) {
            if (name == "tile")
                continue;
            if (const auto* t = std::get_if<TileRef>(&value))
                tiles.push_back(geometry.SlotOf(*t));
            else if (const auto* list = std::get_if<std::vector<TileRef>>(&value))
                for (const auto& ref : *list)
                    tiles.push_back(geometry.SlotOf(ref));
        }
        deviceTiles.push_back(tiles);
    }
    // Setup has to come before CrossingMatters is asked, and the answers widen passOnce, which
    // PlanWalk uses to tell when the choice between equal roads matters.
    jungle.Setup(level, geometry, n);
    for (size_t t = 0; t < n; ++t)
        passOnce[t] = passOnce[t] || jungle.CrossingMatters(static_cast<int>(t));
    // CheckPower reads the steam layout, so this must be filled first.
    steam = SteamLayout::From(level);
    CheckPower();  // the generator's first check, a second after the start
    // Standing on ice at the start is its first entry: the game's trigger sees the astronaut arrive.
    if (ice[static_cast<size_t>(astronautTile)]) {
        // With one entry already counted, stepping off and back on makes two, and Enter lets the
        // ice break.
        iceEntries[static_cast<size_t>(astronautTile)] = 1;
        crackedIce = 1;
    }
}

// Openings as they face at this slot: those of the tile now lying here, turned by the quarters it
// has gained.
int Roads::OpenSides(int slot) const
{
    const auto tile = static_cast<size_t>(TileAt(slot));
    return TurnOpenings(baseOpenings[tile], quarterAt[static_cast<size_t>(slot)]);
}

// Combines what belongs to the tile (road, blocks, burial, jungle state) with what belongs to the
// place (lava). The answer can change as the astronaut moves, because the steam test also looks at
// the tile it stands on.
bool Roads::Walkable(int slot) const
{
    const int tile = TileAt(slot);
    if (!hasRoad[static_cast<size_t>(tile)] || blocked[static_cast<size_t>(tile)] || buried[static_cast<size_t>(tile)] ||
        jungle.Closed(tile))
        return false;
    // Lava is held by slot, not by tile. The ship's tile is exempt from it.
    if (Flooded(slot) && tile != shipTile)
        return false;
    if (steam.any &&
        !SteamOpen(steam.codes[static_cast<size_t>(tile)], power.up, steam.codes[static_cast<size_t>(astronautTile)]))
        return false;
    // Until the ship is ready its tile is closed altogether, so no road can lead onto it or
    // through it.
    return tile != shipTile || ShipReady();
}

// A join needs both slots walkable and both roads open towards each other; one open side facing a
// closed one does not count. The neighbour's side is backSide, since across a cube edge the two
// faces may number the shared edge differently.
bool Roads::Joined(int slot, int side) const
{
    const SlotNeighbour& n = geometry.Neighbour(slot, side);
    if (n.slot < 0 || !Walkable(slot) || !Walkable(n.slot))
        return false;
    return (OpenSides(slot) & SideBit(side)) != 0 && (OpenSides(n.slot) & SideBit(n.backSide)) != 0;
}

// Breadth-first search in which the result list is also the queue: the loop runs on over slots
// appended while it works. The start comes first, and a start that is off the cube or not walkable
// gives an empty list.
std::vector<int> Roads::Reachable(int slot) const
{
    std::vector<int> out;
    if (slot < 0 || slot >= SlotCount() || !Walkable(slot))
        return out;
    std::vector<bool> seen(static_cast<size_t>(SlotCount()), false);
    seen[static_cast<size_t>(slot)] = true;
    out.push_back(slot);
    for (size_t k = 0; k < out.size(); ++k)
        for (int side = 0; side < 4; ++side) {
            if (!Joined(out[k], side))
                continue;
            const int next = geometry.Neighbour(out[k], side).slot;
            if (!seen[static_cast<size_t>(next)]) {
                seen[static_cast<size_t>(next)] = true;
                out.push_back(next);
            }
        }
    return out;
}

// Carries out one twist. The order matters: positions first, then the inverse table, then the
// eruption and the power check, which both look tiles up by their new slots.
void Roads::Apply(const Twist& twist)
{
    const TwistMap& m = geometry.Map(twist);
    // The moved tiles trade places, so reads come from the old arrays and writes go to copies.
    // Done in place, a move would overwrite a tile that has not been carried yet.
    std::vector<int> newTileAt = tileAt;
    std::vector<uint8_t> newQuarter = quarterAt;
    for (int s : m.moved) {
        const auto from = static_cast<size_t>(s);
        const auto to = static_cast<size_t>(m.destination[from]);
        newTileAt[to] = tileAt[from];
        // Quarters wrap at four: a tile at 3 that gains 2 ends at 1.
        newQuarter[to] = static_cast<uint8_t>((quarterAt[from] + m.quarter[from]) & 3);
    }
    flooded.clear();  // the lava recedes as the twist starts
    tileAt.swap(newTileAt);
    quarterAt.swap(newQuarter);
    jungle.OnTwist();
    // Rebuilds the inverse from the new tileAt; SlotOfTile gives old places until this is done.
    for (size_t s = 0; s < tileAt.size(); ++s)
        slotOf[static_cast<size_t>(tileAt[s])] = static_cast<int>(s);
    // Counted before the test, so Erupted sees the number including this twist.
    twistsDone += 1;
    if (LavaRules::Erupted(twistsDone))
        Erupt();
    CheckPower();
}

// Floods slots around each volcano's current place and kills the astronaut if it stands on a
// volcano or in the lava. The first volcano found to reach it supplies the message, as dead is set
// from then on; a won level stays won.
void Roads::Erupt()
{
    for (size_t tile = 0; tile < volcano.size(); ++tile) {
        if (!volcano[tile])
            continue;
        const int at = SlotOfTile(static_cast<int>(tile));
        // An empty list stands for no lava, which is how Apply clears it, so the list is sized
        // when the first volcano needs it.
        if (flooded.empty())
            flooded.assign(static_cast<size_t>(SlotCount()), false);
        for (int s : LavaRules::FloodedBy(geometry, at))
            flooded[static_cast<size_t>(s)] = true;
        const int astronaut = AstronautSlot();
        const bool near = astronaut == at || flooded[static_cast<size_t>(astronaut)];
        if (near && !dead && !won) {
            dead = true;
            twistDeath = "the volcano on " + TileRefText(geometry.Slot(at).ref) +
                         " erupts and its lava reaches the astronaut on " + TileRefText(geometry.Slot(astronaut).ref);
        }
    }
}

// Recomputes the power from where the generator and the other tiles now lie. The previous state is
// passed in and replaced by the result. Does nothing on a level without a generator.
void Roads::CheckPower()
{
    if (steam.generatorTile < 0)
        return;
    const int at = SlotOfTile(steam.generatorTile);
    const PowerCheck check = ::CheckPower(geometry, steam, at, QuarterAt(at), power, [this](int slot) {
        const uint8_t code = steam.codes[static_cast<size_t>(TileAt(slot))];
        // The low four bits of a code are sides and turn with the tile; the higher bits are kept.
        // Code 19 (16 + 3) after one quarter becomes 22 (16 + 6).
        return static_cast<uint8_t>((code & ~15) | TurnOpenings(code & 15, QuarterAt(slot)));
    });
    power = check.state;
    powerCount = check.count;
}

int Roads::StarsLeft() const
{
    int left = 0;
    for (int c : starOnTile)
        left += c;
    return left;
}

// Where the device's tiles lie now, in the order the constructor stored them: its own tile first,
// and -1 for a reference off the cube. An unknown device gives an empty list.
std::vector<int> Roads::DeviceSlots(size_t device) const
{
    std::vector<int> out;
    if (device >= deviceTiles.size())
        return out;
    for (int tile : deviceTiles[device])
        out.push_back(tile < 0 ? -1 : SlotOfTile(tile));
    return out;
}

// Says whether a pass-once tile can still be used. Ice stops counting after its first entry, as
// the second kills, and an avalanche tile counts just while the astronaut stands on it.
bool Roads::PassOnceOpen(int slot) const
{
    const auto tile = static_cast<size_t>(TileAt(slot));
    if (!passOnce[tile] || !Walkable(slot))
        return false;
    if (ice[tile] && iceEntries[tile] > 0)
        return false;
    return !avalanche[tile] || static_cast<int>(tile) == astronautTile;
}

// Like Reachable, but the search does not enter a tile that PassOnce or Holds marks, so moving
// about inside the region uses up no such tile. A start that is marked itself is returned alone.
std::vector<int> Roads::SafeRegion(int slot) const
{
    std::vector<int> out;
    if (slot < 0 || slot >= SlotCount() || !Walkable(slot))
        return out;
    out.push_back(slot);
    if (PassOnce(slot) || Holds(slot))
        return out;  // leaving changes the tile: each step off it is a choice of its own
    std::vector<bool> seen(static_cast<size_t>(SlotCount()), false);
    seen[static_cast<size_t>(slot)] = true;
    for (size_t k = 0; k < out.size(); ++k)
        for (int side = 0; side < 4; ++side) {
            if (!Joined(out[k], side))
                continue;
            const int next = geometry.Neighbour(out[k], side).slot;
            if (!seen[static_cast<size_t>(next)] && !PassOnce(next) && !Holds(next)) {
                seen[static_cast<size_t>(next)] = true;
                out.push_back(next);
            }
        }
    return out;
}

// Finds a shortest road and reports whether the choice among equally short ones could matter. The
// path leaves out the start and ends with the target. Both ends must be walkable, the astronaut's
// own slot included; from == to gives a reachable plan with an empty path.
WalkPlan Roads::PlanWalk(int from, int to) const
{
    WalkPlan plan;
    const int n = SlotCount();
    if (from < 0 || to < 0 || from >= n || to >= n || !Walkable(from) || !Walkable(to))
        return plan;
    // Dijkstra from both ends (steps cost the same both ways), then the tight steps: those on
    // some shortest road.
    auto distances = [&](int source) {
        std::vector<double> dist(static_cast<size_t>(n), std::numeric_limits<double>::infinity());
        std::vector<bool> done(static_cast<size_t>(n), false);
        dist[static_cast<size_t>(source)] = 0.0;
        for (;;) {
            int u = -1;
            // A plain scan for the nearest unfinished slot replaces a priority queue. When none
            // with a finite distance is left, the rest cannot be reached.
            for (int s = 0; s < n; ++s)
                if (!done[static_cast<size_t>(s)] && std::isfinite(dist[static_cast<size_t>(s)]) &&
                    (u < 0 || dist[static_cast<size_t>(s)] < dist[static_cast<size_t>(u)]))
                    u = s;
            if (u < 0)
                break;
            done[static_cast<size_t>(u)] = true;
            for (int side = 0; side < 4; ++side) {
                if (!Joined(u, side))
                    continue;
                const SlotNeighbour& nb = geometry.Neighbour(u, side);
                const double d = dist[static_cast<size_t>(u)] + (nb.acrossEdge ? edgeStepCost : faceStepCost);
                if (d < dist[static_cast<size_t>(nb.slot)])
                    dist[static_cast<size_t>(nb.slot)] = d;
            }
        }
        return dist;
    };
    const std::vector<double> fromStart = distances(from);
    if (!std::isfinite(fromStart[static_cast<size_t>(to)]))
        return plan;
    plan.reachable = true;
    if (from == to)
        return plan;
    const std::vector<double> toTarget = distances(to);
    const double total = fromStart[static_cast<size_t>(to)];
    // A step lies on some shortest road exactly when the way to it, the step itself and the way on
    // from it add up to the total.
    auto tight = [&](int u, int side) {
        if (!Joined(u, side))
            return false;
        const SlotNeighbour& nb = geometry.Neighbour(u, side);
        const double step = nb.acrossEdge ? edgeStepCost : faceStepCost;
        return std::fabs(fromStart[static_cast<size_t>(u)] + step + toTarget[static_cast<size_t>(nb.slot)] - total) <
               costTolerance;
    };
    // Count the shortest roads (capped) in order of distance from the start, and note whether any
    // of them touches a device tile.
    std::vector<int> order;
    for (int s = 0; s < n; ++s)
        if (std::fabs(fromStart[static_cast<size_t>(s)] + toTarget[static_cast<size_t>(s)] - total) < costTolerance)
            order.push_back(s);
    // Steps have positive cost, so in this order the count of ways to a slot is complete before it
    // is passed on to its neighbours.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return fromStart[static_cast<size_t>(a)] < fromStart[static_cast<size_t>(b)]; });
    std::vector<long long> ways(static_cast<size_t>(n), 0);
    ways[static_cast<size_t>(from)] = 1;
    bool touchesDevice = false;
    for (int u : order) {
        // The start is left out because each of the roads shares it and the astronaut already
        // stands there. The target does count.
        if (u != from && (passOnce[static_cast<size_t>(TileAt(u))] || Holds(u)))
            touchesDevice = true;
        for (int side = 0; side < 4; ++side)
            if (tight(u, side)) {
                long long& w = ways[static_cast<size_t>(geometry.Neighbour(u, side).slot)];
                // The number of roads can multiply at each fork, so it is capped; only whether it
                // exceeds one is used.
                w = std::min(1000000LL, w + ways[static_cast<size_t>(u)]);
            }
    }
    plan.ambiguous = ways[static_cast<size_t>(to)] > 1 && touchesDevice;
    // Follows tight steps from the start, taking the lowest-numbered side that fits, so the same
    // position gives the same path each time.
    for (int u = from; u != to;) {
        int next = -1;
        for (int side = 0; side < 4 && next < 0; ++side)
            if (tight(u, side))
                next = geometry.Neighbour(u, side).slot;
        if (next < 0)
            break;  // cannot happen: the target is reachable
        plan.path.push_back(next);
        u = next;
    }
    return plan;
}

// Must run while astronautTile still names the tile being left. Burying is recorded by tile and
// Walkable refuses it from then on.
void Roads::Leave(int tile)
{
    const auto t = static_cast<size_t>(tile);
    if (avalanche[t])
        buried[t] = true;
    jungle.Leave(*this, tile);
}

// Applies what happens on arrival. It clears the tile's stars, so a caller that wants to know
// about them has to look first, as Walk does.
void Roads::Enter(int tile, WalkOutcome& outcome)
{
    const auto t = static_cast<size_t>(tile);
    starOnTile[t] = 0;
    if (ice[t] && iceEntries[t] < 2) {
        // The first entry cracks the ice and the second breaks it. crackedIce counts both, so one
        // tile entered twice adds 2.
        iceEntries[t] += 1;
        crackedIce += 1;
        if (iceEntries[t] == 2) {
            dead = true;
            outcome.died = true;
            outcome.deathDevice = "iceTile";
            outcome.failure = "the ice on " + TileRefText(geometry.Slot(SlotOfTile(tile)).ref) +
                              " breaks under the astronaut, who drowns (the tile was cracked before)";
        }
    }
    jungle.Enter(*this, tile, outcome);
    if (tile == shipTile)
        won = true;
}

// Moves the astronaut one tile at a time along the planned road, so that each tile's effects
// happen in turn. A walk that is refused leaves the astronaut in place and puts the reason in
// failure.
WalkOutcome Roads::Walk(int slot)
{
    WalkOutcome outcome;
    if (won || dead || slot < 0 || slot >= SlotCount()) {
        outcome.failure = won ? "the level is already won" : dead ? "the astronaut is dead" : "no such tile";
        return outcome;
    }
    // Asked before any planning, since a teleport needs no road to the target.
    if (jungle.Teleports(*this, slot)) {
        jungle.Teleport(*this, slot, outcome);
        return outcome;
    }
    const WalkPlan plan = PlanWalk(AstronautSlot(), slot);
    if (!plan.reachable) {
        outcome.failure = "no road leads there";
        return outcome;
    }
    if (plan.ambiguous) {
        outcome.failure = "several equally short roads lead there over different device tiles, and the game may "
                          "take any of them: walk there in shorter steps";
        return outcome;
    }
    outcome.moved = true;
    for (int s : plan.path) {
        Leave(astronautTile);
        astronautTile = TileAt(s);
        // Read before Enter, which sets the count to zero.
        const bool star = starOnTile[static_cast<size_t>(astronautTile)] > 0;
        Enter(astronautTile, outcome);
        if (dead || won)
            break;
        // A star short of the target ends the walk there, and the caller has to ask again to go
        // on. A star on the target itself is simply the end of the walk.
        if (star && s != slot) {
            outcome.stoppedAtStar = true;
            break;
        }
    }
    jungle.AfterWalk(*this, outcome);
    return outcome;
}

// Repeats the walk after stops at stars, seven walks at most. False can still mean the astronaut
// has moved: an earlier walk may have gone part of the way before a later one was refused.
bool Roads::WalkTo(int slot)
{
    WalkOutcome outcome = Walk(slot);
    for (int again = 0; again < 6 && outcome.moved && outcome.stoppedAtStar && !outcome.died; ++again)
        outcome = Walk(slot);
    return outcome.moved && !outcome.died;
}

// Plays the actions on a fresh model and stops at the first that fails. Running out of actions
// before the ship is reached is a failure too, but one with no action number.
SolutionPlay Roads::Play(const LevelFile& level, const std::vector<SolutionAction>& actions)
{
    SolutionPlay play;
    if (level.size != 3 && level.size != 5) {
        play.failure = "a cube of size " + std::to_string(level.size) + " cannot be played";
        return play;
    }
    Roads roads(level);
    const CubeGeometry& g = roads.Geometry();
    for (size_t i = 0; i < actions.size(); ++i) {
        const SolutionAction& a = actions[i];
        const std::string text = LevelParser::ActionText(a);
        // failedAction counts from 0 and the message from 1, so the third action gives 2 and
        // "action 3". The result is returned as filled so far, so twists and deathDevice must be
        // set before calling this.
        auto fail = [&](const std::string& why) {
            play.failedAction = static_cast<int>(i);
            play.failure = "action " + std::to_string(i + 1) + " \"" + text + "\": " + why;
            return play;
        };
        if (roads.Won())
            return fail("the level is already won");
        if (g.SlotOf(a.tile) < 0 || (a.kind == SolutionActionKind::Twist && g.SlotOf(a.to) < 0))
            return fail("the tile is off the cube");
        // Changes nothing in this model, so it is checked for being on the cube and then passed
        // over.
        if (a.kind == SolutionActionKind::TurnTo)
            continue;
        if (a.kind == SolutionActionKind::Twist) {
            auto twist = g.TwistFromSwipe(a.tile, a.to);
            if (!twist)
                return fail("the two tiles are not neighbours on one face, so the swipe twists nothing");
            if (roads.TwistsBlocked())
                return fail("twists are refused while the astronaut stands in a portal it walked into");
            roads.Apply(*twist);
            play.twists += 1;
            // An eruption happens inside Apply, so death has to be looked for after each twist.
            if (roads.Dead()) {
                play.deathDevice = "volcano";
                return fail(roads.TwistDeath());
            }
            continue;
        }
        const int target = g.SlotOf(a.tile);
        if (target == roads.AstronautSlot())
            continue;  // a tap on the astronaut's own tile does nothing
        // Taken before the walk, because the message below names where the astronaut set out from.
        const std::string from = TileRefText(g.Slot(roads.AstronautSlot()).ref);
        WalkOutcome walked = roads.Walk(target);
        // Stopped on a star on the way: the target is tapped again, as a player (and the replay) does.
        for (int again = 0; again < 6 && walked.moved && walked.stoppedAtStar && !walked.died; ++again) {
            walked = roads.Walk(target);
            if (!walked.moved)
                return fail("stopped on the star at " + TileRefText(g.Slot(roads.AstronautSlot()).ref) +
                            ", the astronaut has no road on to that tile");
        }
        play.crackedIce = roads.CrackedIce();
        if (walked.died) {
            // Added here because fail returns at once and the sum after the loop is not reached.
            play.twists += roads.jungle.acidTwists;
            play.deathDevice = walked.deathDevice;
            return fail(walked.failure);
        }
        if (!walked.moved) {
            if (target == roads.ShipSlot() && !roads.ShipReady())
                return fail("the ship is not ready: " + std::to_string(roads.StarsLeft()) + " star(s) still to collect");
            // Compares with the exact text Walk sets; a change of wording there must be made here
            // too.
            if (walked.failure == "no road leads there")
                return fail("the astronaut at " + from + " has no road to that tile");
            return fail(walked.failure);
        }
    }
    play.crackedIce = roads.CrackedIce();
    play.twists += roads.jungle.acidTwists;
    // Each teleport counts as two portal uses.
    play.usePortals = 2 * roads.jungle.teleports;
    play.won = roads.Won();
    if (!play.won)
        play.failure = roads.StarsLeft() > 0
                           ? "the actions end with " + std::to_string(roads.StarsLeft()) + " star(s) not collected"
                           : "the actions end before the astronaut reaches the ship";
    return play;
}

namespace {
// `side` after `quarters` quarter turns, each carrying north to east (as a road's turn does).
std::string TurnedSide(const std::string& side, int quarters)
{
    static const char* const sides[] = {"north", "east", "south", "west"};
    // West after one quarter is (3 + 1) & 3 = 0, north. A word that is none of the four comes back
    // unchanged.
    for (int k = 0; k < 4; ++k)
        if (side == sides[k])
            return sides[(k + quarters) & 3];
    return side;
}
}  // namespace

// Writes the present position out as a level of its own, with tiles, stars, ship and device
// references moved to where they are now.
LevelFile Roads::Snapshot(const LevelFile& level) const
{
    LevelFile out = level;
    // Takes a reference from the starting level and gives the place that tile has now. It must be
    // applied once per reference: a result fed in again would be read as a starting place.
    auto now = [&](const TileRef& t) {
        const int tile = geometry.SlotOf(t);
        return tile < 0 ? t : geometry.Slot(SlotOfTile(tile)).ref;
    };
    for (auto& t : out.tiles) {
        const int tile = geometry.SlotOf(t.at);
        if (tile < 0)
            continue;
        const int slot = SlotOfTile(tile);
        t.at = geometry.Slot(slot).ref;
        // The gained quarters go into the level's turn, so a model built from the snapshot starts
        // with quarterAt at 0 and has the same openings.
        t.turn = (t.turn + QuarterAt(slot)) & 3;
    }
    std::sort(out.tiles.begin(), out.tiles.end(), [](const LevelTile& a, const LevelTile& b) { return a.at < b.at; });
    out.stars.clear();
    for (const auto& star : level.stars) {
        const int tile = geometry.SlotOf(star.at);
        // Entering a tile clears its count, so stars already collected drop out here.
        if (tile >= 0 && starOnTile[static_cast<size_t>(tile)] > 0)
            out.stars.push_back({now(star.at), star.kind});
    }
    // The astronaut walks from tile to tile, so its place comes from the model, not from where its
    // starting tile went.
    out.astronaut = geometry.Slot(AstronautSlot()).ref;
    out.ship = {now(level.ship.at), now(level.ship.flag)};
    for (auto& d : out.devices) {
        // A heap's state now is where the puzzle starts.
        if (const int tile = geometry.SlotOf(d.Tile()); d.type == "sand" && tile >= 0)
            d.fields["startUp"] = DeviceValue{static_cast<bool>(jungle.sandUp[static_cast<size_t>(tile)])};
        // The sides a device names (a cable's ends, an outlet, a socket) are read in its place's
        // frame, as the road's turn is: they gain the quarter turns the tile gained, or a cable
        // carried onto another face would no longer join the roads it joined.
        const int home = geometry.SlotOf(d.Tile());
        // Worked out before the loop below rewrites the device's references, while they still name
        // starting places.
        const int quarter = home < 0 ? 0 : QuarterAt(SlotOfTile(home));
        if (const DeviceTypeSpec* spec = DeviceSchema::Find(d.type); spec != nullptr && quarter != 0)
            for (const DeviceFieldSpec& field : spec->fields) {
                const auto value = d.fields.find(field.name);
                if (value == d.fields.end())
                    continue;
                // The field's kind is checked as well as its type, so a text field that is not a
                // direction is left alone even if it reads "north".
                if (auto* side = std::get_if<std::string>(&value->second); side && field.kind == DeviceFieldKind::Direction)
                    *side = TurnedSide(*side, quarter);
                else if (auto* sides = std::get_if<std::vector<std::string>>(&value->second);
                         sides && field.kind == DeviceFieldKind::DirectionList)
                    for (auto& one : *sides)
                        one = TurnedSide(one, quarter);
            }
        for (auto& [name, value] : d.fields) {
            if (auto* t = std::get_if<TileRef>(&value))
                *t = now(*t);
            else if (auto* list = std::get_if<std::vector<TileRef>>(&value))
                for (auto& ref : *list)
                    ref = now(ref);
        }
    }
    // The stored actions begin from the original position and do not fit this one.
    out.solution.reset();
    return out;
}

// One line per slot in slot order; the number after "open" is the side bits, 0 to 15, as they face
// now.
std::string Roads::Describe() const
{
    std::ostringstream out;
    for (int s = 0; s < SlotCount(); ++s)
        out << TileRefText(geometry.Slot(s).ref) << " tile " << TileAt(s) << " q" << QuarterAt(s) << " open " << OpenSides(s)
            << (Walkable(s) ? "" : " (not walkable)") << (StarAt(s) ? " star" : "") << (s == AstronautSlot() ? " astronaut" : "")
            << (s == ShipSlot() ? " ship" : "") << "\n";
    return out.str();
}
