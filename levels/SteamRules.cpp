// SteamRules: the layout of a level's steam devices and which tiles they open.
#include "levels/SteamRules.h"

#include <map>

namespace {
// Any name other than the first three gives SideWest, so callers must pass a valid side name.
int DirectionIndex(const std::string& name)
{
    if (name == "north")
        return SideNorth;
    if (name == "east")
        return SideEast;
    if (name == "south")
        return SideSouth;
    return SideWest;
}

// Null means either that the field is absent or that it holds another type. Callers treat both as
// not given and keep their defaults.
template <typename T>
const T* Get(const LevelDevice& d, const char* name)
{
    const DeviceValue* v = d.Find(name);
    return v != nullptr ? std::get_if<T>(v) : nullptr;
}

// The field may be a list of side names or a single name, and either form ends up as one bit set.
// A side named twice adds nothing, and a missing field gives 0, a device without connectors.
int SidesOf(const LevelDevice& d, const char* name)
{
    int bits = 0;
    if (const auto* list = Get<std::vector<std::string>>(d, name))
        for (const auto& s : *list)
            bits |= SideBit(DirectionIndex(s));
    if (const auto* one = Get<std::string>(d, name))
        bits |= SideBit(DirectionIndex(*one));
    return bits;
}
}  // namespace

// Folds the numbered kinds back to their base kind: 5, 6 and 7 all become Elevator.
SteamKind SteamKindOf(uint8_t code)
{
    const int k = SteamKindIndex(code);
    if (k >= 5 && k < 8)
        return SteamKind::Elevator;
    if (k >= 8 && k < 10)
        return SteamKind::Gate;
    if (k >= 10 && k < 12)
        return SteamKind::EntryBlock;
    if (k >= 12 && k < 14)
        return SteamKind::ExitBlock;
    // Kinds 0 to 4 carry no number, so the nibble is the enum value itself; 14 and 15 become None.
    return static_cast<SteamKind>(k < 5 ? k : 0);
}

int SteamIndexOf(uint8_t code)
{
    const int k = SteamKindIndex(code);
    if (k >= 5 && k < 8)
        return k - 5;
    // Gates and blocks come in pairs starting at an even value, so the low bit is the path
    // changer's number: 11 gives 3 & 1 = 1, the entry block of path changer 1.
    if (k >= 8 && k < 14)
        return (k - 8) & 1;
    return 0;
}

bool SteamOpen(uint8_t code, uint8_t elevatorsUp, uint8_t standingOn)
{
    switch (SteamKindOf(code)) {
    // With elevatorsUp = 2 (bit 1) only elevator 1 is closed; 0 and 2 stay open.
    case SteamKind::Elevator: return (elevatorsUp & (1 << SteamIndexOf(code))) == 0;
    case SteamKind::Wall: return SteamKindOf(standingOn) == SteamKind::Button;
    case SteamKind::EntryBlock:
        // Both kind and number must match: standing on gate 0 leaves entry block 1 closed.
        return SteamKindOf(standingOn) == SteamKind::Gate && SteamIndexOf(standingOn) == SteamIndexOf(code);
    case SteamKind::ExitBlock:
        return !(SteamKindOf(standingOn) == SteamKind::Gate && SteamIndexOf(standingOn) == SteamIndexOf(code));
    default: return true;
    }
}

SteamLayout SteamLayout::From(const LevelFile& level)
{
    SteamLayout out;
    const CubeGeometry g(level.size);
    // Zero marks a slot without a device, which is how place notices two devices on one tile.
    out.codes.assign(static_cast<size_t>(g.SlotCount()), 0);
    auto place = [&](const TileRef& at, uint8_t code, const std::string& what, bool needsRoad) {
        const int slot = g.SlotOf(at);
        if (slot < 0)
            return;
        out.any = true;
        // Only the first fault is kept, as every refusal is set just while the text is empty.
        // Reading goes on, and the later device's code replaces the earlier one.
        if (out.codes[static_cast<size_t>(slot)] != 0 && out.refusal.empty())
            out.refusal = "two steam devices share " + TileRefText(at) + " (" + what + ")";
        out.codes[static_cast<size_t>(slot)] = code;
        const LevelTile* tile = level.FindTile(at);
        if (needsRoad && (tile == nullptr || !tile->shape || tile->blocked) && out.refusal.empty())
            out.refusal = "the " + what + " on " + TileRefText(at) + " needs an open road on its tile";
    };
    for (const LevelDevice& d : level.devices) {
        if (d.type == "cable") {
            place(d.Tile(), SteamCode(SteamKind::Cable, 0, SidesOf(d, "ends")), "cable", false);
        } else if (d.type == "generator") {
            if (out.generatorTile >= 0 && out.refusal.empty())
                out.refusal = "a level has at most one generator";
            out.generatorTile = g.SlotOf(d.Tile());
            if (const auto* list = Get<std::vector<std::string>>(d, "outlets"))
                for (const auto& s : *list)
                    out.outlets.push_back(DirectionIndex(s));
            if (out.outlets.size() > maxOutlets && out.refusal.empty())
                out.refusal = "a generator has at most four outlets";
            // Without the field the layout keeps its default of 2.
            if (const int* required = Get<int>(d, "connectionsRequired"))
                out.connectionsRequired = *required;
            place(d.Tile(), SteamCode(SteamKind::Generator, 0, SidesOf(d, "outlets")), "generator", false);
        } else if (d.type == "elevator") {
            if (out.elevators >= maxElevators && out.refusal.empty())
                out.refusal = "a level has at most three elevators";
            // The remainder keeps the code inside the elevator kinds. A fourth elevator would
            // otherwise get 5 + 3 = 8, which reads as a gate.
            place(d.Tile(), SteamCode(SteamKind::Elevator, out.elevators % maxElevators, SidesOf(d, "socket")), "elevator", true);
            out.elevators += 1;
        } else if (d.type == "floorButton") {
            place(d.Tile(), SteamCode(SteamKind::Button, 0, 0), "floor button", true);
        } else if (d.type == "whiteWall") {
            place(d.Tile(), SteamCode(SteamKind::Wall, 0, 0), "white wall", true);
        } else if (d.type == "pathChanger") {
            if (out.gates >= maxGates && out.refusal.empty())
                out.refusal = "a level has at most two path changers";
            // Same wrap as for elevators: a third path changer would get 8 + 2 = 10, an entry
            // block.
            const int k = out.gates % maxGates;
            place(d.Tile(), SteamCode(SteamKind::Gate, k, 0), "path changer", true);
            // Both blocks are optional and carry the gate's number k, which is what SteamOpen
            // compares.
            if (const auto* entry = Get<TileRef>(d, "entryBlock"))
                place(*entry, SteamCode(SteamKind::EntryBlock, k, 0), "path changer's entry block", true);
            if (const auto* exit = Get<TileRef>(d, "exitBlock"))
                place(*exit, SteamCode(SteamKind::ExitBlock, k, 0), "path changer's exit block", true);
            out.gates += 1;
        }
    }
    return out;
}
