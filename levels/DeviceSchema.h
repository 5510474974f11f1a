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
    double min = -1e9;                         // numbers: allowed range
    double max = 1e9;
    int count = 0;  // lists: exact length (0 = any length of at least 1)
};

struct DeviceTypeSpec {
    std::string type;
    std::string meaning;  // one line, for messages and the README
    std::vector<DeviceFieldSpec> fields;  // "tile" (the device's home tile) is always first
    // The solver knows what this device does to the roads (false: `levels solve` refuses).
    bool solverModels = false;
};

class DeviceSchema {
public:
    static const std::vector<DeviceTypeSpec>& All();
    static const DeviceTypeSpec* Find(const std::string& type);
    // "portal, portalGate, iceTile, ..." for messages.
    static std::string TypeList();
    static bool IsDirection(const std::string& name);
};
