// SolverJungleRules: the Jungle planet's devices as the solver's search carries them. Included
// by Solver.cpp inside its search, after the State it works on; the road model's rules
// (JungleRoads) are the same rules in tile ids, and the solution check replays one through the
// other.
//
// - Portals, gate pairs and acid tiles carry the search's device mark (onceBit) for good: the
//   astronaut's region never flows over them, each step onto one is a move of its own.
// - A portal is stood on alone. Walked into, a tap on another live portal teleports (a walk
//   move: no twist); the journeys wear both portals, a worn portal collapses when left, and a
//   walk out of a portal collapses a lone live portal. A portal without a walk target beside it
//   on its face kills on arrival: that teleport is never taken. No twist is made from a portal.
// - Gate A beams the astronaut to gate B once.
// - An acid tile costs a twist to step onto: that step is a move of the twist layer (acidMove).
// - Sand heaps rise and sink at every twist; a heap's tile, a fly trap's and a portal's are never
//   where the astronaut stands for a twist (the heap would rise under it, the plant bite, the
//   portal refuse the twist), so the search never twists from them.
#pragma once

enum class TrackedKind : uint8_t { Portal, GateA, GateB, Acid, Sand, FlyTrap };

constexpr int maxTracked = 24;
static_assert(std::tuple_size<decltype(State::devSlot)>::value == maxTracked);
constexpr uint8_t portalCollapsed = 0x80;  // a portal's state: journeys so far | collapsed
constexpr uint8_t gateUsed = 1;
constexpr uint8_t sandUp = 1;
constexpr uint8_t inPortalWalked = 1;   // State::devMode: walked into the portal stood on
constexpr uint8_t inPortalArrived = 2;  // arrived on it by teleport
constexpr int acidMove = 255;           // the "twist" of a step onto an acid tile

struct Tracked {
    TrackedKind kind = TrackedKind::Acid;
    int limit = 2;     // a portal's travel limit
    int partner = -1;  // gate A: its gate B's index
};

class JungleRules {
public:
    std::vector<Tracked> tracked;
    bool overflow = false;  // more devices than the search carries: the level is refused

    bool Any() const { return !tracked.empty(); }
    size_t PackedBytes() const { return tracked.empty() ? 0 : 1 + 2 * tracked.size(); }

    void Setup(const LevelFile& level, const CubeGeometry& geometry, State& root)
    {
        for (const LevelDevice& d : level.devices) {
            const int home = geometry.SlotOf(d.Tile());
            if (home < 0)
                continue;
            Tracked t;
            uint8_t state = 0;
            if (d.type == "portal") {
                t.kind = TrackedKind::Portal;
                if (const DeviceValue* limit = d.Find("travelLimit"))
                    t.limit = std::get<int>(*limit);
            } else if (d.type == "portalGate") {
                const DeviceValue* to = d.Find("to");
                const int b = to != nullptr ? geometry.SlotOf(std::get<TileRef>(*to)) : -1;
                if (b < 0)
                    continue;
                t.kind = TrackedKind::GateA;
                t.partner = static_cast<int>(tracked.size()) + 1;
                Add(root, t, home, 0);
                Add(root, Tracked{TrackedKind::GateB, 0, -1}, b, 0);
                continue;
            } else if (d.type == "acidTile") {
                t.kind = TrackedKind::Acid;
            } else if (d.type == "sand") {
                t.kind = TrackedKind::Sand;
                const DeviceValue* up = d.Find("startUp");
                state = (up == nullptr || std::get<bool>(*up)) ? sandUp : 0;
                uint8_t& c = root.codes[static_cast<size_t>(home)];
                if ((c & 15) != 0)
                    c = static_cast<uint8_t>(state ? (c & ~roadBit) : (c | roadBit));
            } else if (d.type == "flyTrap") {
                t.kind = TrackedKind::FlyTrap;
            } else {
                continue;
            }
            Add(root, t, home, state);
        }
    }

    void Pack(const State& s, uint8_t* out) const
    {
        if (tracked.empty())
            return;
        out[0] = s.devMode;
        for (size_t k = 0; k < tracked.size(); ++k) {
            out[1 + 2 * k] = s.devSlot[k];
            out[2 + 2 * k] = s.devState[k];
        }
    }

    // After a twist's tiles have moved: the devices ride along, and every heap flips.
    void Turn(State& s, const TwistMap& m) const
    {
        for (size_t k = 0; k < tracked.size(); ++k) {
            s.devSlot[k] = static_cast<uint8_t>(m.destination[s.devSlot[k]]);
            if (tracked[k].kind != TrackedKind::Sand)
                continue;
            s.devState[k] ^= sandUp;
            uint8_t& c = s.codes[s.devSlot[k]];
            if ((c & 15) != 0)
                c = static_cast<uint8_t>((s.devState[k] & sandUp) ? (c & ~roadBit) : (c | roadBit));
        }
    }

    // A tap on a live portal from the portal walked into teleports: it never walks there.
    bool TapTeleports(const State& s, int target) const
    {
        if (s.devMode != inPortalWalked)
            return false;
        const int k = WalkDeviceAt(s, target);
        return k >= 0 && tracked[static_cast<size_t>(k)].kind == TrackedKind::Portal;
    }

    // The live device on `slot` that the walk rules handle (portal, unused gate A, acid), or -1.
    int WalkDeviceAt(const State& s, int slot) const
    {
        for (size_t k = 0; k < tracked.size(); ++k) {
            const TrackedKind kind = tracked[k].kind;
            if (s.devSlot[k] != slot)
                continue;
            if ((kind == TrackedKind::Portal && (s.devState[k] & portalCollapsed) == 0) ||
                (kind == TrackedKind::GateA && (s.devState[k] & gateUsed) == 0) || kind == TrackedKind::Acid)
                return static_cast<int>(k);
        }
        return -1;
    }

    bool IsAcid(const State& s, int slot) const
    {
        const int k = WalkDeviceAt(s, slot);
        return k >= 0 && tracked[static_cast<size_t>(k)].kind == TrackedKind::Acid;
    }

    bool NoStand(const State& s, int slot) const
    {
        for (size_t k = 0; k < tracked.size(); ++k) {
            const TrackedKind kind = tracked[k].kind;
            if (s.devSlot[k] == slot &&
                (kind == TrackedKind::Portal || kind == TrackedKind::Sand || kind == TrackedKind::FlyTrap))
                return true;
        }
        return false;
    }

    int LivePortals(const State& s) const
    {
        int live = 0;
        for (size_t k = 0; k < tracked.size(); ++k)
            live += tracked[k].kind == TrackedKind::Portal && (s.devState[k] & portalCollapsed) == 0 ? 1 : 0;
        return live;
    }

    void Collapse(State& s, size_t k) const
    {
        s.devState[k] |= portalCollapsed;
        uint8_t& c = s.codes[s.devSlot[k]];
        c = static_cast<uint8_t>(c & ~(roadBit | onceBit | 15));
    }

    // The astronaut walks off the portal it stands on (portal index k).
    void LeavePortal(State& s, size_t k) const
    {
        if ((s.devState[k] & portalCollapsed) == 0 && (s.devState[k] & ~portalCollapsed) >= tracked[k].limit)
            Collapse(s, k);
        if (LivePortals(s) == 1)
            for (size_t j = 0; j < tracked.size(); ++j)
                if (tracked[j].kind == TrackedKind::Portal && (s.devState[j] & portalCollapsed) == 0)
                    Collapse(s, j);
        s.devMode = 0;
    }

    // A walk target beside the slot on its own face (the portal's exit test).
    bool HasExit(const State& s, const CubeGeometry& g, int slot) const
    {
        for (int side = 0; side < 4; ++side) {
            const SlotNeighbour& n = g.Neighbour(slot, side);
            if (n.slot >= 0 && !n.acrossEdge && (s.codes[static_cast<size_t>(n.slot)] & 15) != 0)
                return true;
        }
        return false;
    }

    // Every teleport from the portal stood on (walked into) to a live portal with an exit.
    template <typename F>
    void Teleports(const State& s, const CubeGeometry& g, F&& emit) const
    {
        const int from = WalkDeviceAt(s, s.astronaut);
        if (from < 0 || tracked[static_cast<size_t>(from)].kind != TrackedKind::Portal || s.devMode != inPortalWalked)
            return;
        for (size_t k = 0; k < tracked.size(); ++k) {
            if (tracked[k].kind != TrackedKind::Portal || static_cast<int>(k) == from || (s.devState[k] & portalCollapsed) != 0)
                continue;
            State next = s;
            const auto f = static_cast<size_t>(from);
            next.devState[f] = static_cast<uint8_t>(next.devState[f] + 1);
            next.devState[k] = static_cast<uint8_t>(next.devState[k] + 1);
            // Left by teleport: the source wears; the lone-portal rule waits for a walk out.
            if ((next.devState[f] & ~portalCollapsed) >= tracked[f].limit)
                Collapse(next, f);
            const int to = next.devSlot[k];
            if (!HasExit(next, g, to))
                continue;  // the "Portal" death
            next.devMode = inPortalArrived;
            emit(next, to);
        }
    }

private:
    void Add(State& root, const Tracked& t, int slot, uint8_t state)
    {
        if (tracked.size() >= static_cast<size_t>(maxTracked)) {
            overflow = true;
            return;
        }
        root.devSlot[tracked.size()] = static_cast<uint8_t>(slot);
        root.devState[tracked.size()] = state;
        tracked.push_back(t);
    }
};
