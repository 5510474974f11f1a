// Roads: the road model of a level — which tile lies in which slot and how it is turned, which
// neighbouring tiles are joined, and what twists and walks do to the astronaut, the stars, the
// ship and the devices that stand on tiles. Pure data: no scene objects, no engine.
//
// Openings: a tile's shape opens toward the sides of RoadShape.h (turn 0: S north+south, C
// north+east, T east+south+west, X all four, D north; each quarter turn carries north to east),
// in the tile's own frame. A tile sitting in a slot with q quarter turns (it gains them when a
// twist carries it to another face or turns its face) opens toward RoadOpenings(shape, turn + q)
// in the slot's frame (CubeGeometry.h). Two neighbouring slots are joined when both open toward
// each other, on one face or across a cube edge; the astronaut walks inside one set of joined
// tiles. A blocked tile, a tile without a road and the ship's tile before the last star is
// collected are not walkable.
#pragma once
#include "levels/CubeGeometry.h"
#include "levels/JungleRoads.h"
#include "levels/LevelFile.h"
#include "levels/SteamRules.h"

#include <string>
#include <vector>

// The road bits of a shape and turn (RoadDir: north 1, east 2, south 4, west 8), and the same
// bits turned by more quarter turns. The same table as the navigation's RoadShape.h.
int ShapeOpenings(RoadShape shape, int turn);
int TurnOpenings(int openings, int quarterTurns);

struct SolutionPlay {
    bool won = false;
    int twists = 0;
    int crackedIce = 0;       // the game's "CrackedIceTiles" counter at the end
    int usePortals = 0;       // the game's "UsePortals" counter at the end (2 per teleport)
    int failedAction = -1;    // index of the first action that could not be played, -1 if none
    std::string failure;      // why, in plain words
    std::string deathDevice;  // the device type that killed the astronaut ("iceTile"), if one did
};

// The road the game's navigation takes for a walk: the shortest over the joined tiles, a step on
// one face costing one tile and a step across a cube edge a little less (the edge link's ends lie
// inset from the edge, see NavMesh::edgeLinkInset).
struct WalkPlan {
    bool reachable = false;
    // Several roads are equally short and at least one crosses a device tile: which one the game
    // takes is not known, so what the walk does to the devices is not known either.
    bool ambiguous = false;
    std::vector<int> path;  // the slots walked onto, in order, ending with the target
};

struct WalkOutcome {
    bool moved = false;  // the astronaut set off (it may still have died on the way)
    // It stopped on a star it collected before the target (the game stops a walk there; a tap
    // on the target again walks on, on the roads as they are then).
    bool stoppedAtStar = false;
    bool died = false;
    std::string failure;      // why it did not move, or how it died
    std::string deathDevice;  // "iceTile", ...
};

class Roads {
public:
    // Tiles, stars, the astronaut, the ship and devices as the level file places them. Places off
    // the cube are left out (the validator reports them).
    explicit Roads(const LevelFile& level);

    const CubeGeometry& Geometry() const { return geometry; }
    int SlotCount() const { return geometry.SlotCount(); }

    // Configuration: tile ids are the slots the tiles start in.
    int TileAt(int slot) const { return tileAt[static_cast<size_t>(slot)]; }
    int QuarterAt(int slot) const { return quarterAt[static_cast<size_t>(slot)]; }
    int SlotOfTile(int tile) const { return slotOf[static_cast<size_t>(tile)]; }

    bool HasRoad(int slot) const { return hasRoad[static_cast<size_t>(TileAt(slot))]; }
    bool Blocked(int slot) const { return blocked[static_cast<size_t>(TileAt(slot))]; }
    // Road bits in the slot's frame (0 for a tile without a road).
    int OpenSides(int slot) const;
    bool Walkable(int slot) const;
    // Both roads open toward each other across `side` of `slot`, and both tiles are walkable.
    bool Joined(int slot, int side) const;
    // Every slot the astronaut could walk to from `slot`, `slot` included (empty if not walkable).
    std::vector<int> Reachable(int slot) const;

    void Apply(const Twist& twist);

    int AstronautSlot() const { return SlotOfTile(astronautTile); }
    int ShipSlot() const { return shipTile < 0 ? -1 : SlotOfTile(shipTile); }
    int FlagSlot() const { return flagTile < 0 ? -1 : SlotOfTile(flagTile); }
    bool ShipReady() const { return StarsLeft() == 0; }
    bool Won() const { return won; }
    int StarsLeft() const;
    bool StarAt(int slot) const { return starOnTile[static_cast<size_t>(TileAt(slot))] > 0; }
    // The slots of a device's tiles now (its home tile first, then any tile fields in order).
    std::vector<int> DeviceSlots(size_t device) const;

    // Walks the astronaut to `slot` along the road the game takes, with what the devices on the
    // way do: every star passed over is collected, an ice tile cracks on the first entry and
    // breaks (the astronaut dies) on the second, an avalanche tile closes once the astronaut has
    // left it; the ready ship's tile wins. Nothing changes when the slot cannot be reached or the
    // road there is ambiguous over a device.
    WalkOutcome Walk(int slot);
    // Walk, true when the astronaut arrived alive.
    bool WalkTo(int slot);
    WalkPlan PlanWalk(int from, int to) const;
    // Every slot the astronaut can walk to from `slot` without stepping on a device tile that
    // changes when crossed (the walks that change nothing; `slot` itself is included).
    std::vector<int> SafeRegion(int slot) const;
    // A device on the slot's tile changes when the astronaut crosses it (ice, avalanche).
    bool PassOnce(int slot) const { return passOnce[static_cast<size_t>(TileAt(slot))]; }
    // The device tile still lets the astronaut cross it once more without harm (intact ice, an
    // open avalanche the astronaut has not yet left).
    bool PassOnceOpen(int slot) const;
    // A device on the slot's tile changes the roads while the astronaut stands on it (a floor
    // button, a path changer's gate): a walk there is a choice of its own, like a pass-once tile.
    bool Holds(int slot) const { return SteamHolds(steam.codes[static_cast<size_t>(TileAt(slot))]); }
    // The power network after the last check (levels/SteamRules.h).
    const PowerState& Power() const { return power; }
    int PowerCount() const { return powerCount; }
    bool Dead() const { return dead; }
    int CrackedIce() const { return crackedIce; }
    // A volcano's lava lies on the slot now (LavaRules.h): it floods the tiles around a volcano
    // from the end of every second twist to the start of the next.
    bool Flooded(int slot) const { return !flooded.empty() && flooded[static_cast<size_t>(slot)]; }
    // How the astronaut died in the last twist, if it did (empty otherwise).
    const std::string& TwistDeath() const { return twistDeath; }
    // The Jungle devices' state (portals, gates, acid, sand).
    const JungleRoads& Jungle() const { return jungle; }
    // Twists refused now (the astronaut walked into a portal and has not walked out of one).
    bool TwistsBlocked() const { return jungle.twistsBlocked; }

    // Plays a stored solution's actions from the level's start and reports the outcome.
    static SolutionPlay Play(const LevelFile& level, const std::vector<SolutionAction>& actions);

    // `level` (the file this model was made from) as it stands now: every tile, star, the
    // astronaut, the ship, the flag and the devices' tiles at their current places, tiles turned
    // by what the twists gave them. Twisting a solved layout and taking its snapshot is how a
    // puzzle is made from its answer.
    LevelFile Snapshot(const LevelFile& level) const;

    // The configuration as text, one slot per line (tests and diagnostics).
    std::string Describe() const;

private:
    CubeGeometry geometry;
    // Per tile id.
    std::vector<int> baseOpenings;  // shape and turn, in the tile's own frame
    std::vector<bool> hasRoad, blocked;
    std::vector<int> starOnTile;  // stars still waiting there
    std::vector<int> slotOf;
    // Per slot.
    std::vector<int> tileAt;
    std::vector<uint8_t> quarterAt;
    int astronautTile = 0;
    int shipTile = -1;
    int flagTile = -1;
    bool won = false;
    bool dead = false;
    std::vector<std::vector<int>> deviceTiles;
    // Devices, per tile id.
    std::vector<bool> passOnce;   // a device whose walk rule is PassOnce stands here
    std::vector<bool> ice;        // an iceTile
    std::vector<int> iceEntries;  // the astronaut's entries so far
    std::vector<bool> avalanche;  // an avalanche
    std::vector<bool> buried;     // the avalanche (or asteroid tile) has closed the tile
    int crackedIce = 0;
    std::vector<bool> volcano;  // per tile
    std::vector<bool> flooded;  // per slot, while an eruption shows (empty otherwise)
    int twistsDone = 0;
    std::string twistDeath;

    void Erupt();
    JungleRoads jungle;
    friend struct JungleRoads;
    // The Steam planet's devices, per tile id, and the generator's memory.
    SteamLayout steam;
    PowerState power;
    int powerCount = 0;

    void CheckPower();
    void Enter(int tile, WalkOutcome& outcome);
    void Leave(int tile);
};
