// DeviceSchema: the typed fields of every device a level file may carry (portals, ice, lava,
// traps, the power network, walls, sand, ...). The parser checks each entry of `devices` against
// it and fills in defaults, so a new device type is one more table entry here, not a new format.
#pragma once
#include "levels/LevelFile.h"

#include <optional>
#include <string>
#include <vector>

enum class DeviceFieldKind : uint8_t {
    Bool,
    Int,
    Float,
    String,
    Tile,           // "front,1,2"
    TileList,       // ["front,1,2", ...]
    Direction,      // "north", "east", "south", "west": a side of the device's tile, in the tile's
                    // own road frame, so it turns with the tile
    DirectionList,  // ["north", "east"]
};

struct DeviceFieldSpec {
    std::string name;
    DeviceFieldKind kind = DeviceFieldKind::Int;
    bool required = false;
    std::optional<DeviceValue> defaultValue;  // filled in when the file leaves the field out
    double min = -1e9;                        // numbers: allowed range
    double max = 1e9;
    int count = 0;  // lists: exact length (0 = any length of at least 1)
};

// What a device does to walking, as the road model and the solver read it. A new rule is a new
// value here plus its handling in Roads (the referee) and Solver (the search); every device of
// that rule then shares both.
enum class DeviceWalkRule : uint8_t {
    None,         // leaves walking alone (decorations)
    PassOnce,     // the astronaut may cross the tile once: after it has left, the tile is closed
                  // (ice cracks on the first entry and kills on the second; an avalanche buries the
                  // tile behind the astronaut)
    StepMatters,  // each step onto the tile is a move of its own, the tile stays (a portal: a
                  // tap teleports from it; gate A beams on; acid costs a twist)
    NoStand,      // walked over freely, but never the place to twist from (a sand heap rises
                  // under the astronaut, a fly trap bites)
    Hold,         // standing on the tile changes the roads until the astronaut leaves it (a floor
                  // button opens the white walls, a path changer swaps its blocks)
};

struct DeviceTypeSpec {
    std::string type;
    std::string meaning;                  // one line, for messages and the README
    std::vector<DeviceFieldSpec> fields;  // "tile" (the device's home tile) is always first
    // The solver knows what this device does to the roads (false: `levels solve` refuses).
    bool solverModels = false;
    // The game builds this device onto its tile (mechanics/DeviceBuilders.cpp has its builder);
    // false: the validator refuses a level with it, which would otherwise play without it.
    bool built = false;
    DeviceWalkRule walk = DeviceWalkRule::None;
    // The device draws at random while the level plays (random lava, blinking lasers): CI
    // replays a level with one under several seeds of the game's random source.
    bool random = false;
};

class DeviceSchema {
public:
    static const std::vector<DeviceTypeSpec>& All();
    static const DeviceTypeSpec* Find(const std::string& type);
    // "portal, portalGate, iceTile, ..." for messages.
    static std::string TypeList();
    static bool IsDirection(const std::string& name);
    // "iceTile, avalanche, props": the types the game builds, for messages.
    static std::string BuiltList();
    // The walk rule of a type (None for an unknown type).
    static DeviceWalkRule WalkRule(const std::string& type);
};
