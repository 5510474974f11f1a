// SteamRules: what the Steam planet's devices do to the roads, shared by the road model (the
// referee) and the solver, so both read the power network, the floor buttons and the path
// changers the same way the game does.
//
// - Cables, the generator and elevators: every connector sits on one side of its tile (in the
//   tile's road frame, so it turns with the tile) and touches the connector on the other side of
//   that edge, on the same face or across a cube edge. After every twist (and once at the start)
//   the generator walks a chain from each outlet: a cable end leads to its piece's other end and
//   on to what touches that; the chain ends at an elevator's socket, an outlet or nothing. Links
//   are one more than the cable pieces crossed when the chain ends at a socket or an outlet. A
//   chain of at least `connectionsRequired` links ending at a socket raises that elevator; each
//   outlet remembers the elevator it raised and lowers it on the first check that does not reach
//   it. A raised elevator blocks its tile's road.
// - Floor buttons and white walls: the walls block their tiles unless the astronaut stands on a
//   button.
// - Path changers: while the astronaut stands on the gate tile its entry block tile is open and
//   its exit block tile is blocked; otherwise the other way round.
// A walk is planned on the roads as they are when the tile is tapped and followed to its end even
// where a wall or block closes behind the astronaut (the navigation keeps the road it planned).
#pragma once
#include "levels/CubeGeometry.h"
#include "levels/LevelFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

enum class SteamKind : uint8_t {
    None = 0,
    Cable = 1,
    Generator = 2,
    Button = 3,
    Wall = 4,
    Elevator = 5,     // 5, 6, 7: elevators 0..2
    Gate = 8,         // 8, 9: path changers 0..1
    EntryBlock = 10,  // 10, 11
    ExitBlock = 12,   // 12, 13
};

inline constexpr int maxElevators = 3;
inline constexpr int maxGates = 2;
inline constexpr int maxOutlets = 4;

// One tile's steam device as a code: the kind (with its index) in the high nibble and the sides
// its connectors sit on, in the tile's own frame, in the low nibble. Turning the low nibble with
// the tile (TurnOpenings) keeps it in the slot's frame.
inline uint8_t SteamCode(SteamKind kind, int index, int sides)
{
    return static_cast<uint8_t>(((static_cast<int>(kind) + index) << 4) | (sides & 15));
}
inline int SteamSides(uint8_t code) { return code & 15; }
inline int SteamKindIndex(uint8_t code) { return code >> 4; }
SteamKind SteamKindOf(uint8_t code);
int SteamIndexOf(uint8_t code);  // elevator, gate or block number

// The steam devices of a level, per starting slot.
struct SteamLayout {
    bool any = false;            // the level has some device of these rules
    std::vector<uint8_t> codes;  // per starting slot (tile id)
    int generatorTile = -1;
    std::vector<int> outlets;  // the outlets' sides, in the generator tile's frame, in order
    int connectionsRequired = 2;
    int elevators = 0;
    int gates = 0;
    // Faults that keep the level from being modelled (several generators, two devices on a tile,
    // too many elevators or gates, a tile that must have a road and has none). Empty when fine.
    std::string refusal;

    static SteamLayout From(const LevelFile& level);
};

// What the generator's outlets remember between checks, and which elevators are up.
struct PowerState {
    std::array<int8_t, maxOutlets> outletElevator{-1, -1, -1, -1};  // the elevator each outlet raised
    uint8_t up = 0;                                                 // bit k: elevator k is up
    friend bool operator==(const PowerState& a, const PowerState& b)
    {
        return a.outletElevator == b.outletElevator && a.up == b.up;
    }
};

struct PowerCheck {
    PowerState state;
    int count = 0;              // the longest chain's links (the lamps lit)
    std::vector<int> litSlots;  // slots whose connectors a live chain lights
};

// The generator's check as the game makes it. `codeAt(slot)` is the steam code of the tile now on
// the slot with its sides turned into the slot's frame; `generatorSlot` and `generatorQuarter`
// (quarter turns it has gained) place the outlets.
template <typename CodeAt>
PowerCheck CheckPower(const CubeGeometry& g, const SteamLayout& layout, int generatorSlot, int generatorQuarter,
                      const PowerState& before, CodeAt&& codeAt, bool wantLit = false)
{
    PowerCheck out;
    out.state = before;
    if (generatorSlot < 0)
        return out;
    int longest = 0;
    for (size_t j = 0; j < layout.outlets.size() && j < maxOutlets; ++j) {
        const int outletSide = (layout.outlets[j] + generatorQuarter) & 3;
        // What touches the connector on `side` of `slot`: the slot and side of the connector on
        // the other side of the edge, or slot -1.
        auto touching = [&](int slot, int side) {
            const SlotNeighbour& n = g.Neighbour(slot, side);
            if (n.slot < 0 || (SteamSides(codeAt(n.slot)) & SideBit(n.backSide)) == 0)
                return std::pair<int, int>{-1, 0};
            return std::pair<int, int>{n.slot, n.backSide};
        };
        auto [slot, side] = touching(generatorSlot, outletSide);
        int links = 0;
        bool powered = false;
        int elevator = -1;
        if (slot >= 0 && wantLit)
            out.litSlots.push_back(generatorSlot);
        for (int guard = 0; slot >= 0 && guard < 4 * g.SlotCount(); ++guard) {
            const uint8_t code = codeAt(slot);
            if (SteamKindOf(code) == SteamKind::Cable) {
                const int other = SteamSides(code) & ~SideBit(side);
                int otherSide = 0;
                while (otherSide < 4 && (other & SideBit(otherSide)) == 0)
                    ++otherSide;
                links += 1;
                if (wantLit)
                    out.litSlots.push_back(slot);
                if (otherSide >= 4)
                    break;
                std::tie(slot, side) = touching(slot, otherSide);
                continue;
            }
            links += 1;
            if (SteamKindOf(code) == SteamKind::Elevator && links >= layout.connectionsRequired) {
                elevator = SteamIndexOf(code);
                powered = true;
            }
            break;
        }
        if (powered) {
            out.state.outletElevator[j] = static_cast<int8_t>(elevator);
            out.state.up = static_cast<uint8_t>(out.state.up | (1 << elevator));
        } else if (out.state.outletElevator[j] >= 0) {
            out.state.up = static_cast<uint8_t>(out.state.up & ~(1 << out.state.outletElevator[j]));
            out.state.outletElevator[j] = -1;
        }
        longest = std::max(longest, links);
    }
    out.count = longest;
    return out;
}

// Whether a tile of this code is open for walking, given the elevators that are up and the tile
// the astronaut stands on (its code; 0 when none of these devices).
bool SteamOpen(uint8_t code, uint8_t elevatorsUp, uint8_t standingOn);
// The kinds that hold the roads changed while stood on (buttons, gates).
inline bool SteamHolds(uint8_t code)
{
    const SteamKind k = SteamKindOf(code);
    return k == SteamKind::Button || k == SteamKind::Gate;
}
