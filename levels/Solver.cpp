// The solver's search: a compact byte per slot (road bits in the slot's frame, a star, the ship, a
// pass-once device), breadth-first layers of states kept only as (parent, walks, twist, standing
// slot) records and rebuilt from their parent when expanded, an exact table of every state kept,
// and a beam search for a good solution when the exact search has to stop.
//
// Devices whose crossing changes them (DeviceWalkRule::PassOnce: ice, avalanches) make some walks
// matter. The astronaut then is either somewhere in a region of tiles it can walk freely (named by
// the region's lowest slot), or standing on one such device tile, which closes as soon as it is
// left. Stepping onto such a tile, and off it, are the walk moves: they cost no twist, so before
// each twist the search takes every state those walks reach from the state (its walk closure).
#include "levels/Solver.h"

#include "levels/CubeGeometry.h"
#include "levels/DeviceSchema.h"
#include "levels/LavaRules.h"
#include "levels/LevelParser.h"
#include "levels/Roads.h"
#include "levels/SteamRules.h"
#include "levels/SteamSearch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr uint8_t roadBit = 16;  // a road that can be walked (blocked, bare and closed tiles have none)
constexpr uint8_t starBit = 32;  // a star still waiting here
constexpr uint8_t shipBit = 64;
constexpr uint8_t onceBit = 128;  // a pass-once device not yet crossed: entering it is a walk move
constexpr int maxSlots = 150;     // 5×5×5
// A volcano stands on a tile without a road: all four side bits and no road bit, which no other
// tile has (a bare tile's code is 0), and which every twist leaves as it is.
constexpr uint8_t volcanoCode = 15;
constexpr size_t maxClosure = 1 << 16;  // walk-closure states of one state (far above any level's)

struct State {
    std::array<uint8_t, maxSlots> codes{};
    uint8_t astronaut = 0;  // a slot of the astronaut's region (any; the region is what matters)
    uint8_t starsLeft = 0;
    uint8_t lowest = 0;  // the lowest slot of the astronaut's region: names it in the key
    uint8_t setSize = 0;
    // The region's slots, so that a turn of the whole cube can name it too (see TurnedPack).
    std::array<uint64_t, (maxSlots + 63) / 64> region{};
    // Standing on a pass-once tile (entered, not yet left): its region is that tile alone.
    bool onDevice = false;
    // The Steam planet's devices (levels/SteamRules.h): a code per slot, riding with its tile and
    // turned into the slot's frame, the generator's memory and where the generator is.
    std::array<uint8_t, maxSlots> steam{};
    PowerState power;
    int8_t generatorSlot = -1;
    uint8_t generatorQuarter = 0;
    bool won = false;       // won as it stands
    bool walkWins = false;  // some walk moves from here win (won is false then)
    // Devices that keep a rhythm of twists (volcanoes): twists made, modulo the rhythm. Part of
    // the key; `lava` follows from it and the codes, so it is not.
    uint8_t phase = 0;
    std::array<uint64_t, (maxSlots + 63) / 64> lava{};  // slots flooded now (never the ship's)
    // Devices whose state the search carries (SolverJungleRules.h): where each one's tile is now,
    // a byte of its state, and how the astronaut came onto the device it stands on.
    std::array<uint8_t, 24> devSlot{}, devState{};
    uint8_t devMode = 0;
    bool Wins() const { return won || walkWins; }
};

#include "levels/SolverJungleRules.h"

// The walk moves from one state to one of its walk-closure states: the slots stepped onto.
using WalkSteps = std::vector<uint8_t>;

struct Walked {
    State state;
    WalkSteps steps;
};

// One step of a solution: walks that change devices, then a twist with the astronaut standing on
// `stand` (no twist: the walks that end a solution).
struct Move {
    WalkSteps walks;
    int twist = -1;
    int stand = 0;
};

struct Node {
    uint32_t parent = 0;
    uint16_t walk = 0;  // the index of the parent's walk-closure state the twist was made from
    uint8_t twist = 0;
    uint8_t stand = 0;  // where the astronaut stood before the twist
};

uint64_t Mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

uint64_t HashBytes(const uint8_t* p, size_t n)
{
    uint64_t h = Mix(0x9E3779B97F4A7C15ULL ^ n);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, 8);
        h = Mix(h ^ w) + 0x632BE59BD9B4E019ULL;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p + i, n - i);
    return Mix(h ^ tail);
}

// Every state kept, stored whole: a hash finds the candidates, the bytes decide. (A table of bare
// hashes would call two states one whenever their hashes collide, and "optimal" would only be
// likely.)
class StateTable {
public:
    explicit StateTable(size_t packedSize) : width(packedSize) { cells.assign(1 << 16, Cell{}); }

    // True when the state was not there before (it is stored now).
    bool Insert(const uint8_t* packed)
    {
        if ((count + 1) * 10 > cells.size() * 7)
            Grow();
        const uint64_t h = HashBytes(packed, width);
        const auto tag = static_cast<uint32_t>(h >> 32);
        size_t i = static_cast<size_t>(h) & (cells.size() - 1);
        while (cells[i].id != 0) {
            if (cells[i].tag == tag && std::memcmp(&arena[(cells[i].id - 1) * width], packed, width) == 0)
                return false;
            i = (i + 1) & (cells.size() - 1);
        }
        arena.insert(arena.end(), packed, packed + width);
        cells[i] = {tag, static_cast<uint32_t>(++count)};
        return true;
    }
    size_t Size() const { return count; }

private:
    struct Cell {
        uint32_t tag = 0;
        uint32_t id = 0;  // entry + 1; 0 is an empty cell
    };
    size_t width;
    std::vector<Cell> cells;
    std::vector<uint8_t> arena;
    size_t count = 0;

    void Grow()
    {
        std::vector<Cell> bigger(cells.size() * 2);
        for (size_t e = 0; e < count; ++e) {
            const uint64_t h = HashBytes(&arena[e * width], width);
            size_t i = static_cast<size_t>(h) & (bigger.size() - 1);
            while (bigger[i].id != 0)
                i = (i + 1) & (bigger.size() - 1);
            bigger[i] = {static_cast<uint32_t>(h >> 32), static_cast<uint32_t>(e + 1)};
        }
        cells.swap(bigger);
    }
};

class SearchSpace {
public:
    SearchSpace(const LevelFile& level, bool lowerBounds, bool symmetry = false) : geometry(level.size), lowerBounds(lowerBounds)
    {
        slots = geometry.SlotCount();
        for (int q = 0; q < 4; ++q)
            for (int c = 0; c < 256; ++c)
                rotated[q][c] = static_cast<uint8_t>((c & ~15) | TurnOpenings(c & 15, q));
        Roads roads(level);
        layout = SteamLayout::From(level);
        steamLevel = layout.any;
        for (int s = 0; s < slots; ++s) {
            uint8_t code = 0;
            if (roads.HasRoad(s) && !roads.Blocked(s))
                code = static_cast<uint8_t>(roadBit | roads.OpenSides(s));
            if (roads.StarAt(s))
                code |= starBit;
            if (s == roads.ShipSlot())
                code |= shipBit;
            const uint8_t steam = steamLevel ? layout.codes[static_cast<size_t>(s)] : 0;
            if ((code & roadBit) != 0 && (roads.PassOnce(s) || SteamHolds(steam))) {
                code |= onceBit;
                devices = true;
            }
            root.codes[static_cast<size_t>(s)] = code;
            root.steam[static_cast<size_t>(s)] = steam;
        }
        for (const auto& d : level.devices)
            if (d.type == "volcano" && geometry.SlotOf(d.Tile()) >= 0) {
                root.codes[static_cast<size_t>(geometry.SlotOf(d.Tile()))] = volcanoCode;
                volcanoes = true;
            }
        if (volcanoes)
            for (int s = 0; s < slots; ++s)
                floodOf.push_back(LavaRules::FloodedBy(geometry, s));
        root.starsLeft = static_cast<uint8_t>(std::min(255, roads.StarsLeft()));
        jungle.Setup(level, geometry, root);
        devices = devices || jungle.Any();
        root.generatorSlot = static_cast<int8_t>(layout.generatorTile);
        CheckSteam(root, 0);  // the generator's first check
        mark.assign(static_cast<size_t>(slots), 0);
        walkMark.assign(static_cast<size_t>(slots), 0);
        const int start = roads.AstronautSlot();
        if ((root.codes[static_cast<size_t>(start)] & onceBit) != 0)
            Enter(root, start);  // standing on the device is its first crossing
        else
            Arrive(root, start);
        root.walkWins = !root.won && ClosureWins(root);

        boundHolds = lowerBounds;
        for (const auto& d : level.devices)
            boundHolds = boundHolds && KeepsRoadBound(d.type);
        const size_t n = static_cast<size_t>(slots);
        touched.assign(geometry.Twists().size(), std::vector<uint8_t>(n, 0));
        arrivesFrom.assign(geometry.Twists().size(), std::vector<int>(n, 0));
        for (size_t t = 0; t < geometry.Twists().size(); ++t)
            for (int k = 0; k < slots; ++k)
                arrivesFrom[t][static_cast<size_t>(geometry.Twists()[t].destination[static_cast<size_t>(k)])] = k;
        arrival.resize(geometry.Twists().size() * n);
        for (size_t t = 0; t < geometry.Twists().size(); ++t)
            for (size_t k = 0; k < n; ++k) {
                const auto from = static_cast<size_t>(arrivesFrom[t][k]);
                arrival[t * n + k] = {static_cast<uint8_t>(from), geometry.Twists()[t].quarter[from]};
            }
        for (size_t t = 0; t < geometry.Twists().size(); ++t)
            for (int moved : geometry.Twists()[t].moved) {
                touched[t][static_cast<size_t>(moved)] = 1;
                for (int side = 0; side < 4; ++side)
                    touched[t][static_cast<size_t>(geometry.Neighbour(moved, side).slot)] = 1;
            }
        if (symmetry)
            FindTurnsOfTheWholeCube(level);
        touchingTwists.assign(n, 0);
        for (size_t t = 0; t < geometry.Twists().size(); ++t) {
            allTwists |= uint64_t{1} << t;
            for (size_t k = 0; k < n; ++k)
                touchingTwists[k] |= touched[t][k] != 0 ? uint64_t{1} << t : 0;
        }
    }

    // False when no sequence of at most `twists` twists can win from `s`: a proof that cuts the
    // state from the search. Two tests, each of what every winning sequence must do. A star is
    // only ever collected on a tile joined to the astronaut's region, and the ship entered over a
    // joint (the walks between twists only close roads, never open one): every waiting star must
    // be joined to some walkable neighbour after some twist of the sequence, and the ship after
    // the last (cheap: only the targets' own neighbours are read). And the astronaut must get
    // there: after each twist it can be only where the tiles it could stand on were carried, or
    // on tiles joined to those, so a star must lie in one of those sets and the ship in the last
    // (see ReachWithin). Neither looks at which choice of standing tile the others needed, which
    // keeps both true lower bounds.
    bool CanWinWithin(const State& s, int twists)
    {
        if (!boundHolds || s.Wins())
            return true;
        Targets t;
        for (int k = 0; k < slots; ++k) {
            const uint8_t c = s.codes[static_cast<size_t>(k)];
            if ((c & starBit) != 0 && t.stars < static_cast<int>(t.star.size()))
                t.star[static_cast<size_t>(t.stars++)] = static_cast<uint8_t>(k);
            else if ((c & starBit) != 0)
                return true;  // more stars than the test tracks: claim nothing
            if ((c & shipBit) != 0)
                t.ship = k;
        }
        // Steam devices open roads as well as close them: the bounds read those roads as open.
        const std::array<uint8_t, maxSlots> codes = RelaxedCodes(s);
        // Within ReachWithin's depth its test implies this one (a star it reaches came over a
        // joint, and it asks the ship's joint after the last twist too): only deeper is the
        // join test worth its time.
        if (twists > reachDepth && !JoinsWithin(codes, t, twists))
            return false;
        // Portals and gates carry the astronaut past the joints: reaching a live portal reaches
        // every other live one, reaching an unused gate A reaches its gate B.
        jumpTiles = 0;
        jumpPairs.clear();
        for (size_t k = 0; k < jungle.tracked.size(); ++k) {
            const Tracked& d = jungle.tracked[k];
            const bool live = (d.kind == TrackedKind::Portal && (s.devState[k] & portalCollapsed) == 0) ||
                              (d.kind == TrackedKind::GateA && (s.devState[k] & gateUsed) == 0);
            if (!live)
                continue;
            if (d.kind == TrackedKind::GateA) {
                jumpPairs.push_back({jumpTiles, jumpTiles + 1});
                jumpAt[0][jumpTiles++] = s.devSlot[k];
                jumpAt[0][jumpTiles++] = s.devSlot[static_cast<size_t>(d.partner)];
                continue;
            }
            for (size_t other = 0; other < jumpTiles; ++other)
                if (portalJump[other]) {
                    jumpPairs.push_back({other, jumpTiles});
                    jumpPairs.push_back({jumpTiles, other});
                }
            portalJump[jumpTiles] = true;
            jumpAt[0][jumpTiles++] = s.devSlot[k];
        }
        for (size_t k = 0; k < jumpTiles; ++k)
            portalJump[k] = false;
        std::vector<int>& here = reach[0];
        here.clear();
        here.push_back(s.astronaut);
        ReachClosure(codes, 0);
        return ReachWithin(codes, t, twists, 0);
    }

    // The codes with every road a device may open read as open: a steam device's tile (a wall
    // opens while a button is pressed, an elevator comes down, a path changer swaps its blocks)
    // and a sand heap's (it sinks at every other twist). Joins under them include every join
    // the devices can make, so the bounds stay true ones; and since each such tile reads open
    // for good, riding with its tile, it does under every twist the bounds try too.
    std::array<uint8_t, maxSlots> RelaxedCodes(const State& s) const
    {
        std::array<uint8_t, maxSlots> c = s.codes;
        if (steamLevel)
            for (int k = 0; k < slots; ++k)
                if (SteamMayOpen(s.steam[static_cast<size_t>(k)]))
                    c[static_cast<size_t>(k)] = static_cast<uint8_t>(c[static_cast<size_t>(k)] | roadBit);
        for (size_t k = 0; k < jungle.tracked.size(); ++k) {
            uint8_t& code = c[s.devSlot[k]];
            if (jungle.tracked[k].kind == TrackedKind::Sand && (code & 15) != 0)
                code = static_cast<uint8_t>(code | roadBit);
        }
        return c;
    }
    // The tile's road is opened and closed by the steam devices.
    static bool SteamMayOpen(uint8_t steamCode)
    {
        const SteamKind kind = SteamKindOf(steamCode);
        return kind == SteamKind::Elevator || kind == SteamKind::Wall || kind == SteamKind::EntryBlock ||
               kind == SteamKind::ExitBlock;
    }

    const CubeGeometry& Geometry() const { return geometry; }
    int TwistCount() const { return static_cast<int>(geometry.Twists().size()); }
    const State& Root() const { return root; }
    bool LowerBounds() const { return lowerBounds; }
    size_t PackedSize() const
    {
        return static_cast<size_t>(slots) + 4 + jungle.PackedBytes() + (steamLevel ? static_cast<size_t>(slots) + 6 : 0);
    }
    const JungleRules& Jungle() const { return jungle; }
    // Why the level's devices cannot be searched, or empty.
    const std::string& Refusal() const { return layout.refusal; }

    // The bytes that make a state what it is: equal bytes, equal states.
    void Pack(const State& s, uint8_t* out) const
    {
        std::memcpy(out, s.codes.data(), static_cast<size_t>(slots));
        out[slots] = s.lowest;
        out[slots + 1] = s.starsLeft;
        out[slots + 2] = s.onDevice ? 1 : 0;
        out[slots + 3] = s.phase;
        jungle.Pack(s, out + slots + 4);
        if (!steamLevel)
            return;
        uint8_t* steamBytes = out + slots + 4 + jungle.PackedBytes();
        std::memcpy(steamBytes, s.steam.data(), static_cast<size_t>(slots));
        uint8_t* tail = steamBytes + slots;
        for (int j = 0; j < maxOutlets; ++j)
            tail[j] = static_cast<uint8_t>(s.power.outletElevator[static_cast<size_t>(j)]);
        tail[4] = s.power.up;
        tail[5] = s.generatorQuarter;
    }
    // The bytes of the state or of one of its turns of the whole cube, whichever are least: the
    // same for every turn of one state (see FindTurnsOfTheWholeCube). Without those turns, Pack.
    void PackLeast(const State& s, uint8_t* out)
    {
        Pack(s, out);
        const size_t width = PackedSize();
        turnedBytes.resize(width);
        for (const WholeTurn& turn : wholeTurns) {
            // Most turns lose within the first few slots: read their codes in slot order and
            // build the whole bytes only for a turn that may win.
            int k = 0;
            uint8_t code = 0;
            for (; k < slots; ++k) {
                code = rotated[turn.quarterFrom[static_cast<size_t>(k)]][s.codes[turn.from[static_cast<size_t>(k)]]];
                if (code != out[k])
                    break;
            }
            if (k < slots && code > out[k])
                continue;
            TurnedPack(s, turn, turnedBytes.data());
            if (std::memcmp(turnedBytes.data(), out, width) < 0)
                std::memcpy(out, turnedBytes.data(), width);
        }
    }
    bool UsesWholeTurns() const { return !wholeTurns.empty(); }
    size_t WholeTurnCount() const { return wholeTurns.size(); }
    State Turned(const State& s, size_t turn) const { return TurnedState(s, wholeTurns[turn]); }

    uint64_t Key(const State& s) const
    {
        std::array<uint8_t, 2 * maxSlots + 11 + 2 * maxTracked> packed{};
        Pack(s, packed.data());
        return HashBytes(packed.data(), PackedSize());
    }

    // The state after one twist with the astronaut standing on `stand` before it.
    State Step(const State& from, int twist, int stand)
    {
        State next = from;
        if (twist == acidMove) {
            EnterAcid(next, stand);
            next.walkWins = !next.won && ClosureWins(next);
            return next;
        }
        Turn(from, twist, next);
        const TwistMap& m = geometry.Twists()[static_cast<size_t>(twist)];
        const int to = m.destination[static_cast<size_t>(stand)];
        if (from.onDevice)
            RideOnDevice(next, to);
        else
            Arrive(next, to);
        next.walkWins = !next.won && ClosureWins(next);
        return next;
    }

    // Every state the walk moves reach from `from`, `from` first, each once, in a fixed order.
    // False when there were more than maxClosure of them (the list is then cut short).
    bool Closure(const State& from, std::vector<Walked>& out)
    {
        out.clear();
        out.push_back({from, {}});
        if (!devices)
            return true;
        // Closures are small (a handful of states): a flat list of their bytes, scanned, is far
        // cheaper than a hashed set of strings; a large one moves to a hashed table.
        const size_t width = PackedSize();
        closureBytes.resize(width);
        Pack(from, closureBytes.data());
        std::unordered_set<std::string> large;
        std::vector<uint8_t>& packed = closurePacked;
        packed.resize(width);
        auto firstVisit = [&]() {
            const size_t kept = closureBytes.size() / width;
            if (kept < 64) {
                for (size_t e = 0; e < kept; ++e)
                    if (std::memcmp(&closureBytes[e * width], packed.data(), width) == 0)
                        return false;
                closureBytes.insert(closureBytes.end(), packed.begin(), packed.end());
                if (kept + 1 == 64)
                    for (size_t e = 0; e < 64; ++e)
                        large.emplace(reinterpret_cast<const char*>(&closureBytes[e * width]), width);
                return true;
            }
            return large.emplace(reinterpret_cast<const char*>(packed.data()), width).second;
        };
        for (size_t k = 0; k < out.size(); ++k) {
            if (out[k].state.won)
                continue;  // nothing after a win counts
            bool full = false;
            // Copies: the list grows (and moves) while this state's moves are added.
            const State current = out[k].state;
            const WalkSteps before = out[k].steps;
            WalkMoves(current, [&](const State& next, int slot) {
                Pack(next, packed.data());
                if (!firstVisit())
                    return;
                if (out.size() >= maxClosure) {
                    full = true;
                    return;
                }
                WalkSteps steps = before;
                steps.push_back(static_cast<uint8_t>(slot));
                out.push_back({next, std::move(steps)});
            });
            if (full)
                return false;
        }
        return true;
    }

    // Every distinct outcome of every twist from every walk-closure state of `from`: (child,
    // closure index, twist, standing slot). With `winsOnly`, twists after which some waiting star
    // or the ship joins no road at all are skipped: no outcome of them can win (the last layer of
    // a bounded search looks only for wins).
    template <typename F>
    void Expand(const State& from, F&& visit, bool winsOnly = false)
    {
        Closure(from, walked);
        std::vector<Walked> closure;
        closure.swap(walked);  // the visitor may expand again (the beam does not, but keep it safe)
        std::vector<int> stands, targets, reach;
        State turned;
        for (size_t ci = 0; ci < closure.size(); ++ci) {
            const State& s = closure[ci].state;
            if (s.Wins())
                continue;
            stands.clear();
            if (s.onDevice)
                stands.push_back(s.astronaut);
            else
                Flood(s, s.astronaut, stands);
            targets.clear();
            if (winsOnly)
                for (int k = 0; k < slots; ++k)
                    if ((s.codes[static_cast<size_t>(k)] & (starBit | shipBit)) != 0)
                        targets.push_back(k);
            for (int t = 0; t < TwistCount(); ++t) {
                turned = s;
                Turn(s, t, turned);
                const TwistMap& m = geometry.Twists()[static_cast<size_t>(t)];
                if (winsOnly && !AllJoinSomething(turned, m, targets))
                    continue;
                const uint32_t stamp = ++epoch;
                for (int x : stands) {
                    if (jungle.NoStand(s, x))
                        continue;
                    const int to = m.destination[static_cast<size_t>(x)];
                    if (mark[static_cast<size_t>(to)] == stamp)
                        continue;  // same region as a tile already tried
                    if (LavaKills(turned, to))
                        continue;  // the eruption after this twist reaches the astronaut
                    State child = turned;
                    if (s.onDevice) {
                        RideOnDevice(child, to);
                    } else {
                        FloodMarked(child, to, reach, mark, stamp);
                        Settle(child, to, reach);
                    }
                    child.walkWins = !child.won && ClosureWins(child);
                    if (!visit(child, static_cast<int>(ci), closure[ci].steps, t, x))
                        return;
                }
            }
            // Steps onto acid cost a twist: they are moves of this layer too.
            for (int a : AcidDoors(s)) {
                State child = s;
                EnterAcid(child, a);
                child.walkWins = !child.won && ClosureWins(child);
                if (!visit(child, static_cast<int>(ci), closure[ci].steps, acidMove, a))
                    return;
            }
        }
    }

    // The astronaut's region from `slot` (the tiles it walks freely).
    void Flood(const State& s, int slot, std::vector<int>& out) { FloodMarked(s, slot, out, walkMark, ++walkEpoch); }

private:
    struct Targets {
        std::array<uint8_t, 16> star{};
        int stars = 0;
        int ship = -1;
        // Target i of 0..stars: a star still waiting, and last the ship (-1 while it is not one).
        int At(int i) const { return i < stars ? star[static_cast<size_t>(i)] : ship; }
    };

    CubeGeometry geometry;
    int slots = 0;
    // A turn of the whole cube: where each slot's tile goes and the quarter turns it gains.
    struct WholeTurn {
        std::vector<uint8_t> to, quarter;
        std::vector<uint8_t> from, quarterFrom;  // per slot: the slot whose tile lands there, and its gain
    };
    std::vector<WholeTurn> wholeTurns;  // the 23 turns other than none; empty when not used
    std::vector<uint8_t> turnedBytes;

    // Turning the whole planet is no move of the game, only another view of it: every rule reads
    // how tiles meet (roads, cable ends, a portal's exit on its face, a volcano's ring, the walks'
    // costs), never where on the cube they are. So a state and its turns of the whole cube win
    // in the same number of twists, and the table keeps only one of them: on a 3×3×3 cube a
    // middle layer's twist is the two outer ones' the other way and a turn of the whole, so
    // without this the search meets each position again and again, turned. The turns are
    // composed from twists of every layer about an axis, and each is checked to carry every
    // joint to a joint (with the frames turned) before it is used. Only for levels whose devices
    // are all known to be read that way.
    void FindTurnsOfTheWholeCube(const LevelFile& level)
    {
        static const char* const known[] = {"iceTile",     "avalanche", "asteroidTile", "volcano",  "randomLava",
                                            "props",       "blueWalls", "flyTrap",      "laser",    "acidTile",
                                            "sand",        "cable",     "generator",    "elevator", "solarPanels",
                                            "floorButton", "whiteWall", "pathChanger",  "portal",   "portalGate"};
        for (const auto& d : level.devices)
            if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return d.type == k; }) == std::end(known))
                return;
        const auto n = static_cast<size_t>(slots);
        std::vector<WholeTurn> group(1);
        for (size_t k = 0; k < n; ++k) {
            group[0].to.push_back(static_cast<uint8_t>(k));
            group[0].quarter.push_back(0);
        }
        std::vector<WholeTurn> axes;
        for (int axis = 0; axis < 3; ++axis) {
            WholeTurn turn{std::vector<uint8_t>(n, 255), std::vector<uint8_t>(n, 0)};
            for (const TwistMap& m : geometry.Twists())
                if (m.twist.axis == axis && m.twist.dir > 0)
                    for (int moved : m.moved) {
                        const auto k = static_cast<size_t>(moved);
                        turn.to[k] = static_cast<uint8_t>(m.destination[k]);
                        turn.quarter[k] = m.quarter[k];
                    }
            if (!CarriesJoints(turn))
                return;
            axes.push_back(std::move(turn));
        }
        auto same = [](const WholeTurn& a, const WholeTurn& b) { return a.to == b.to && a.quarter == b.quarter; };
        for (size_t i = 0; i < group.size() && group.size() <= 24; ++i)
            for (const WholeTurn& axis : axes) {
                WholeTurn next{std::vector<uint8_t>(n), std::vector<uint8_t>(n)};
                for (size_t k = 0; k < n; ++k) {
                    const uint8_t mid = group[i].to[k];
                    next.to[k] = axis.to[mid];
                    next.quarter[k] = static_cast<uint8_t>((group[i].quarter[k] + axis.quarter[mid]) & 3);
                }
                if (std::none_of(group.begin(), group.end(), [&](const WholeTurn& g) { return same(g, next); }))
                    group.push_back(std::move(next));
            }
        if (group.size() != 24)
            return;  // not the cube's 24 turns: keep every state apart
        wholeTurns.assign(group.begin() + 1, group.end());
        for (WholeTurn& turn : wholeTurns) {
            turn.from.resize(n);
            turn.quarterFrom.resize(n);
            for (size_t k = 0; k < n; ++k) {
                turn.from[turn.to[k]] = static_cast<uint8_t>(k);
                turn.quarterFrom[turn.to[k]] = turn.quarter[k];
            }
        }
    }

    // Every slot is moved once, and two tiles joined across a side stay joined across it.
    bool CarriesJoints(const WholeTurn& turn) const
    {
        for (int k = 0; k < slots; ++k) {
            if (turn.to[static_cast<size_t>(k)] == 255)
                return false;
            for (int side = 0; side < 4; ++side) {
                const SlotNeighbour& before = geometry.Neighbour(k, side);
                const int turnedSide =
                    std::countr_zero(static_cast<unsigned>(TurnOpenings(SideBit(side), turn.quarter[static_cast<size_t>(k)])));
                const SlotNeighbour& after = geometry.Neighbour(turn.to[static_cast<size_t>(k)], turnedSide);
                const int backAfter = std::countr_zero(static_cast<unsigned>(
                    TurnOpenings(SideBit(before.backSide), turn.quarter[static_cast<size_t>(before.slot)])));
                if (after.slot != turn.to[static_cast<size_t>(before.slot)] || after.backSide != backAfter)
                    return false;
            }
        }
        return true;
    }

    // The state turned whole by `turn`: every tile, and what rides on it, carried to the slot the
    // turn takes it to, its roads, cable ends and the generator's outlets turned with it.
    State TurnedState(const State& s, const WholeTurn& turn) const
    {
        State out = s;
        auto to = [&](int slot) { return turn.to[static_cast<size_t>(slot)]; };
        out.lava.fill(0);
        out.region.fill(0);
        int lowest = maxSlots;
        for (int k = 0; k < slots; ++k) {
            const auto i = static_cast<size_t>(k);
            out.codes[to(k)] = rotated[turn.quarter[i]][s.codes[i]];
            out.steam[to(k)] = rotated[turn.quarter[i]][s.steam[i]];
            if (Flooded(s, k))
                out.lava[to(k) / 64u] |= uint64_t{1} << (to(k) % 64);
            if (((s.region[i / 64] >> (i % 64)) & 1) != 0) {
                out.region[to(k) / 64u] |= uint64_t{1} << (to(k) % 64);
                lowest = std::min<int>(lowest, to(k));
            }
        }
        out.lowest = static_cast<uint8_t>(lowest);
        out.astronaut = to(s.astronaut);
        for (size_t k = 0; k < jungle.tracked.size(); ++k)
            out.devSlot[k] = to(s.devSlot[k]);
        if (s.generatorSlot >= 0) {
            out.generatorSlot = static_cast<int8_t>(to(s.generatorSlot));
            out.generatorQuarter =
                static_cast<uint8_t>((s.generatorQuarter + turn.quarter[static_cast<size_t>(s.generatorSlot)]) & 3);
        }
        return out;
    }
    void TurnedPack(const State& s, const WholeTurn& turn, uint8_t* out) const { Pack(TurnedState(s, turn), out); }

    bool devices = false;                       // some tile carries a pass-once device (or a tile that holds the roads changed)
    bool lowerBounds = true;                    // SolverLimits::lowerBounds
    bool boundHolds = false;                    // every device of the level keeps CanWinWithin a true lower bound
    std::vector<std::vector<uint8_t>> touched;  // per twist, per slot: moved, or beside a moved slot
    std::vector<std::vector<int>> arrivesFrom;  // per twist, per slot: the slot whose tile lands there
    // The same, with the quarter turns that tile gains, in one flat table (twist × slots + slot):
    // the bounds read it for every twist they try.
    struct Arrival {
        uint8_t from = 0;
        uint8_t quarter = 0;
    };
    std::vector<Arrival> arrival;
    std::vector<uint64_t> touchingTwists;  // per slot: the twists that touch it (bit per twist)
    uint64_t allTwists = 0;
    std::vector<uint8_t> closureBytes, closurePacked;  // Closure's states so far, packed; the one at hand
    JungleRules jungle;

    // The devices known never to let the astronaut reach a tile other than over joined roads and
    // never to open a road the bounds read as closed. Any other device, a new one included,
    // keeps the bounds off until it is known to hold.
    // - Ice, avalanches and asteroid tiles only close roads; flooded tiles are not in the codes,
    //   so the bounds read them as open, which only weakens them.
    // - A fly trap's and a laser's tile is only never the place to twist from, which the bounds
    //   do not ask.
    // - A step onto acid costs a twist and moves no tile: the bounds' reach already holds the
    //   acid tile (it is joined), so a sequence with such steps is a shorter one of twists.
    // - Sand heaps and the steam devices open roads too: RelaxedCodes reads every road they may
    //   open as open. A floor button's or a path changer's walk goes over joined roads.
    // - Portals and portal gates carry the astronaut to a tile it is not joined to: the bounds'
    //   reach follows every jump a live portal or an unused gate may make.
    static bool KeepsRoadBound(const std::string& type)
    {
        static const char* const known[] = {"iceTile",     "avalanche", "asteroidTile", "volcano",  "randomLava",
                                            "props",       "blueWalls", "flyTrap",      "laser",    "acidTile",
                                            "sand",        "cable",     "generator",    "elevator", "solarPanels",
                                            "floorButton", "whiteWall", "pathChanger",  "portal",   "portalGate"};
        for (const char* k : known)
            if (type == k)
                return true;
        return false;
    }

    // The slot's road is open toward a walkable neighbour whose road opens back (the ship counts
    // as walkable: it opens with the last star).
    bool JoinedLocally(const std::array<uint8_t, maxSlots>& c, int slot) const
    {
        const uint8_t here = c[static_cast<size_t>(slot)];
        if ((here & roadBit) == 0)
            return false;
        for (int side = 0; side < 4; ++side) {
            if ((here & SideBit(side)) == 0)
                continue;
            const SlotNeighbour& n = geometry.Neighbour(slot, side);
            const uint8_t there = c[static_cast<size_t>(n.slot)];
            if ((there & roadBit) != 0 && (there & SideBit(n.backSide)) != 0)
                return true;
        }
        return false;
    }

    bool JoinsWithin(const std::array<uint8_t, maxSlots>& c, Targets t, int twists)
    {
        int kept = 0;
        for (int i = 0; i < t.stars; ++i)
            if (!JoinedLocally(c, t.star[static_cast<size_t>(i)]))
                t.star[static_cast<size_t>(kept++)] = t.star[static_cast<size_t>(i)];
        t.stars = kept;
        const bool shipJoined = t.ship < 0 || JoinedLocally(c, t.ship);
        if (t.stars == 0 && shipJoined)
            return true;
        if (twists == 0)
            return false;
        if (twists == 1)
            return LastTwistJoins(c, t, shipJoined);
        std::array<uint8_t, maxSlots> next;
        for (size_t tw = 0; tw < geometry.Twists().size(); ++tw) {
            const TwistMap& m = geometry.Twists()[tw];
            std::memcpy(next.data(), c.data(), static_cast<size_t>(slots));
            for (int from : m.moved) {
                const auto i = static_cast<size_t>(from);
                next[static_cast<size_t>(m.destination[i])] = rotated[m.quarter[i]][c[i]];
            }
            Targets moved = t;
            for (int i = 0; i < moved.stars; ++i)
                moved.star[static_cast<size_t>(i)] = static_cast<uint8_t>(m.destination[moved.star[static_cast<size_t>(i)]]);
            if (moved.ship >= 0)
                moved.ship = m.destination[static_cast<size_t>(moved.ship)];
            if (JoinsWithin(next, moved, twists - 1))
                return true;
        }
        return false;
    }

    // One more twist joins every waiting star and the ship (`t.stars` are those not joined now),
    // read straight from the codes before it.
    bool LastTwistJoins(const std::array<uint8_t, maxSlots>& c, const Targets& t, bool shipJoined) const
    {
        for (size_t tw = 0; tw < geometry.Twists().size(); ++tw) {
            // A twist that moves nothing at or beside a waiting target changes none of its
            // joints: every target not joined now must be touched.
            const std::vector<uint8_t>& near = touched[tw];
            bool all = shipJoined || near[static_cast<size_t>(t.ship)] != 0;
            for (int i = 0; i < t.stars && all; ++i)
                all = near[t.star[static_cast<size_t>(i)]] != 0;
            if (!all)
                continue;
            const TwistMap& m = geometry.Twists()[tw];
            bool joins = t.ship < 0 || JoinedAfter(c, tw, m.destination[static_cast<size_t>(t.ship)]);
            for (int i = 0; i < t.stars && joins; ++i)
                joins = JoinedAfter(c, tw, m.destination[t.star[static_cast<size_t>(i)]]);
            if (joins)
                return true;
        }
        return false;
    }

    // The code twist `tw` leaves on `slot`, and JoinedLocally on the codes after it.
    uint8_t CodeAfter(const std::array<uint8_t, maxSlots>& c, size_t tw, int slot) const
    {
        const Arrival a = arrival[tw * static_cast<size_t>(slots) + static_cast<size_t>(slot)];
        return rotated[a.quarter][c[a.from]];
    }
    bool JoinedAfter(const std::array<uint8_t, maxSlots>& c, size_t tw, int slot) const
    {
        const uint8_t here = CodeAfter(c, tw, slot);
        if ((here & roadBit) == 0)
            return false;
        for (int side = 0; side < 4; ++side) {
            if ((here & SideBit(side)) == 0)
                continue;
            const SlotNeighbour& n = geometry.Neighbour(slot, side);
            const uint8_t there = CodeAfter(c, tw, n.slot);
            if ((there & roadBit) != 0 && (there & SideBit(n.backSide)) != 0)
                return true;
        }
        return false;
    }

    // Where the astronaut may be after each twist of one sequence, whatever it stood on before
    // each: the tiles it could stand on, carried by the twist, and everything joined to them
    // (through device tiles too, and the ship's: both only ever close). A star outside all of
    // them is never collected; the ship must be among the last.
    static constexpr int reachDepth = 8;
    // The tiles of live portals and unused gates, per level of ReachWithin (they ride the
    // twists), and the jumps between them (indices into those tiles).
    std::array<std::array<uint8_t, maxTracked>, reachDepth + 1> jumpAt{};
    std::array<bool, maxTracked> portalJump{};
    size_t jumpTiles = 0;
    std::vector<std::pair<size_t, size_t>> jumpPairs;
    std::array<std::vector<int>, reachDepth + 1> reach;
    std::array<std::vector<uint32_t>, reachDepth + 1> reachMark;
    std::array<uint32_t, reachDepth + 1> reachStamp{};

    // Closes reach[level] (its seeds already in it) over the joints of `c`, and marks it.
    void ReachClosure(const std::array<uint8_t, maxSlots>& c, int level)
    {
        std::vector<int>& list = reach[static_cast<size_t>(level)];
        std::vector<uint32_t>& marks = reachMark[static_cast<size_t>(level)];
        if (marks.size() != static_cast<size_t>(slots))
            marks.assign(static_cast<size_t>(slots), 0);
        const uint32_t stamp = ++reachStamp[static_cast<size_t>(level)];
        size_t kept = 0;
        for (int seed : list)
            if ((c[static_cast<size_t>(seed)] & roadBit) != 0 && marks[static_cast<size_t>(seed)] != stamp) {
                marks[static_cast<size_t>(seed)] = stamp;
                list[kept++] = seed;
            }
        list.resize(kept);
        for (size_t k = 0; k < list.size();) {
            for (; k < list.size(); ++k) {
                const int at = list[k];
                const uint8_t code = c[static_cast<size_t>(at)];
                for (int side = 0; side < 4; ++side) {
                    if ((code & SideBit(side)) == 0)
                        continue;
                    const SlotNeighbour& n = geometry.Neighbour(at, side);
                    const uint8_t there = c[static_cast<size_t>(n.slot)];
                    if ((there & roadBit) == 0 || (there & SideBit(n.backSide)) == 0 ||
                        marks[static_cast<size_t>(n.slot)] == stamp)
                        continue;
                    marks[static_cast<size_t>(n.slot)] = stamp;
                    list.push_back(n.slot);
                }
            }
            // Every jump from a tile reached to one not yet reached is a seed more.
            for (const auto& [from, to] : jumpPairs) {
                const uint8_t target = jumpAt[static_cast<size_t>(level)][to];
                if (marks[jumpAt[static_cast<size_t>(level)][from]] == stamp && marks[target] != stamp &&
                    (c[target] & roadBit) != 0) {
                    marks[target] = stamp;
                    list.push_back(target);
                }
            }
        }
    }

    bool InReach(int level, int slot) const
    {
        return reachMark[static_cast<size_t>(level)][static_cast<size_t>(slot)] == reachStamp[static_cast<size_t>(level)];
    }

    // `slot`, after twist `tw` on codes `c`, is joined (or jumped onto, through any number of
    // joints and jumps) from a tile that reach[level] was carried onto (or is one): it lies in
    // the reach ReachClosure would build after the twist, which is what ReachWithin asks of the
    // last twist's targets.
    std::vector<int> targetFlood;
    std::vector<uint32_t> targetMark;
    uint32_t targetStamp = 0;
    // A new flood from `slot` over targetFlood; the stamp marks the tiles this flood has met.
    uint32_t StartTargetFlood(int slot)
    {
        if (targetMark.size() != static_cast<size_t>(slots))
            targetMark.assign(static_cast<size_t>(slots), 0);
        const uint32_t stamp = ++targetStamp;
        targetFlood.clear();
        targetFlood.push_back(slot);
        targetMark[static_cast<size_t>(slot)] = stamp;
        return stamp;
    }
    bool ReachedAfter(const std::array<uint8_t, maxSlots>& c, size_t tw, int slot, int level)
    {
        if ((CodeAfter(c, tw, slot) & roadBit) == 0)
            return false;
        const uint32_t stamp = StartTargetFlood(slot);
        for (size_t k = 0; k < targetFlood.size(); ++k) {
            const int at = targetFlood[k];
            if (InReach(level, arrival[tw * static_cast<size_t>(slots) + static_cast<size_t>(at)].from))
                return true;
            // A jump onto this tile: where it jumps from leads here too.
            for (const auto& [from, to] : jumpPairs) {
                const TwistMap& m = geometry.Twists()[tw];
                const int onto = m.destination[jumpAt[static_cast<size_t>(level)][to]];
                const int source = m.destination[jumpAt[static_cast<size_t>(level)][from]];
                if (onto == at && targetMark[static_cast<size_t>(source)] != stamp && (CodeAfter(c, tw, source) & roadBit) != 0) {
                    targetMark[static_cast<size_t>(source)] = stamp;
                    targetFlood.push_back(source);
                }
            }
            const uint8_t code = CodeAfter(c, tw, at);
            for (int side = 0; side < 4; ++side) {
                if ((code & SideBit(side)) == 0)
                    continue;
                const SlotNeighbour& n = geometry.Neighbour(at, side);
                if (targetMark[static_cast<size_t>(n.slot)] == stamp)
                    continue;
                const uint8_t there = CodeAfter(c, tw, n.slot);
                if ((there & roadBit) == 0 || (there & SideBit(n.backSide)) == 0)
                    continue;
                targetMark[static_cast<size_t>(n.slot)] = stamp;
                targetFlood.push_back(n.slot);
            }
        }
        return false;
    }

    // One last twist brings every target still waiting (none of them in reach[level]) into the
    // reach after it. A twist that touches nothing of a target's road piece (the tiles joined
    // to it now) leaves that piece as it is, and the piece holds no tile of the reach (a reach
    // is whole pieces): only twists that touch every target's piece are tried, the rest are
    // ruled out by a few bit operations.
    bool LastTwistReaches(const std::array<uint8_t, maxSlots>& c, const Targets& t, int level)
    {
        uint64_t candidates = allTwists;
        std::array<bool, 17> joinedNow{};
        for (int i = 0; i <= t.stars && candidates != 0; ++i) {
            const int target = t.At(i);
            if (target < 0)
                continue;
            joinedNow[static_cast<size_t>(i)] = JoinedLocally(c, target);
            candidates &= PieceTouchedBy(c, target, level);
        }
        for (; candidates != 0; candidates &= candidates - 1) {
            const auto tw = static_cast<size_t>(std::countr_zero(candidates));
            const TwistMap& m = geometry.Twists()[tw];
            // After the last twist every star still waiting is collected, and the ship entered,
            // over a joint (or, on a level with portals or gates, a jump); a target the twist
            // moves nothing at or beside keeps the joint it has now.
            const std::vector<uint8_t>& near = touched[tw];
            bool joins = true;
            for (int i = 0; i <= t.stars && joins && jumpPairs.empty(); ++i) {
                const int target = t.At(i);
                if (target < 0)
                    continue;
                joins = near[static_cast<size_t>(target)] != 0 ? JoinedAfter(c, tw, m.destination[static_cast<size_t>(target)])
                                                               : joinedNow[static_cast<size_t>(i)];
            }
            if (!joins)
                continue;
            // Each target then must lie in the reach after the twist: flood from it, over the
            // roads as the twist leaves them, to a tile the reach was carried onto. Its own road
            // piece is small, where the astronaut's reach is not.
            bool reached = true;
            for (int i = 0; i <= t.stars && reached; ++i) {
                const int target = t.At(i);
                reached = target < 0 || ReachedAfter(c, tw, m.destination[static_cast<size_t>(target)], level);
            }
            if (reached)
                return true;
        }
        return false;
    }

    // The twists that touch (move, or move a tile beside) some tile of `slot`'s road piece on
    // codes `c`: the slot and every tile joined to it, through any number of joints, and the
    // pieces of every portal or gate that jumps onto it (a reach also holds whole jumps).
    uint64_t PieceTouchedBy(const std::array<uint8_t, maxSlots>& c, int slot, int level)
    {
        const uint32_t stamp = StartTargetFlood(slot);
        uint64_t mask = 0;
        for (size_t k = 0; k < targetFlood.size(); ++k) {
            const int at = targetFlood[k];
            mask |= touchingTwists[static_cast<size_t>(at)];
            if (mask == allTwists)
                return mask;  // a long road: every twist touches it, and no more can be learnt
            for (const auto& [from, to] : jumpPairs) {
                const uint8_t source = jumpAt[static_cast<size_t>(level)][from];
                if (jumpAt[static_cast<size_t>(level)][to] == at && targetMark[source] != stamp) {
                    targetMark[source] = stamp;
                    targetFlood.push_back(source);
                }
            }
            const uint8_t code = c[static_cast<size_t>(at)];
            if ((code & roadBit) == 0)
                continue;
            for (int side = 0; side < 4; ++side) {
                if ((code & SideBit(side)) == 0)
                    continue;
                const SlotNeighbour& n = geometry.Neighbour(at, side);
                const uint8_t there = c[static_cast<size_t>(n.slot)];
                if (targetMark[static_cast<size_t>(n.slot)] == stamp || (there & roadBit) == 0 ||
                    (there & SideBit(n.backSide)) == 0)
                    continue;
                targetMark[static_cast<size_t>(n.slot)] = stamp;
                targetFlood.push_back(n.slot);
            }
        }
        return mask;
    }

    bool ReachWithin(const std::array<uint8_t, maxSlots>& c, Targets t, int twists, int level)
    {
        int kept = 0;
        for (int i = 0; i < t.stars; ++i)
            if (!InReach(level, t.star[static_cast<size_t>(i)]))
                t.star[static_cast<size_t>(kept++)] = t.star[static_cast<size_t>(i)];
        t.stars = kept;
        if (t.stars == 0 && (t.ship < 0 || InReach(level, t.ship)))
            return true;
        if (twists == 0 || level >= reachDepth)
            return twists > 0;  // deeper than the test looks: claim nothing
        if (twists == 1)
            return LastTwistReaches(c, t, level);
        std::array<uint8_t, maxSlots> next;
        for (size_t tw = 0; tw < geometry.Twists().size(); ++tw) {
            const TwistMap& m = geometry.Twists()[tw];
            std::memcpy(next.data(), c.data(), static_cast<size_t>(slots));
            for (int from : m.moved) {
                const auto i = static_cast<size_t>(from);
                next[static_cast<size_t>(m.destination[i])] = rotated[m.quarter[i]][c[i]];
            }
            Targets moved = t;
            for (int i = 0; i < moved.stars; ++i)
                moved.star[static_cast<size_t>(i)] = static_cast<uint8_t>(m.destination[moved.star[static_cast<size_t>(i)]]);
            if (moved.ship >= 0)
                moved.ship = m.destination[static_cast<size_t>(moved.ship)];
            for (size_t k = 0; k < jumpTiles; ++k)
                jumpAt[static_cast<size_t>(level + 1)][k] =
                    static_cast<uint8_t>(m.destination[jumpAt[static_cast<size_t>(level)][k]]);
            std::vector<int>& after = reach[static_cast<size_t>(level + 1)];
            after.clear();
            for (int at : reach[static_cast<size_t>(level)])
                after.push_back(m.destination[static_cast<size_t>(at)]);
            ReachClosure(next, level + 1);
            if (ReachWithin(next, moved, twists - 1, level + 1))
                return true;
        }
        return false;
    }

    bool volcanoes = false;
    std::vector<std::vector<int>> floodOf;  // per slot: what a volcano there floods
    State root;
    SteamLayout layout;
    bool steamLevel = false;
    uint8_t rotated[4][256]{};
    // Marks of the twist loop in Expand (tiles of a region already tried), and of everything else
    // (floods and walk moves, which the twist loop calls in between).
    std::vector<uint32_t> mark, walkMark;
    uint32_t epoch = 0, walkEpoch = 0;
    std::vector<Walked> walked;

    bool Walkable(const State& s, int slot) const
    {
        const uint8_t c = s.codes[static_cast<size_t>(slot)];
        return (c & roadBit) != 0 && ((c & shipBit) == 0 || s.starsLeft == 0) && !Flooded(s, slot);
    }
    bool Joined(const State& s, int slot, int side) const
    {
        const SlotNeighbour& n = geometry.Neighbour(slot, side);
        return (s.codes[static_cast<size_t>(slot)] & SideBit(side)) != 0 &&
               (s.codes[static_cast<size_t>(n.slot)] & SideBit(n.backSide)) != 0 && Walkable(s, n.slot) && Walkable(s, slot);
    }

    // Every target (moved by the twist) has at least one open, joined side; the ship counts as
    // open, as it will be once the last star is collected, and so does a neighbour a steam
    // device may open (a white wall opens while the astronaut stands on a button, and a walk
    // planned then leads on through it).
    bool AllJoinSomething(const State& turned, const TwistMap& m, const std::vector<int>& targets) const
    {
        State open = turned;
        open.starsLeft = 0;
        for (int target : targets) {
            const int slot = m.destination[static_cast<size_t>(target)];
            const bool isShip = (turned.codes[static_cast<size_t>(slot)] & shipBit) != 0;
            const State& view = isShip ? open : turned;
            bool joined = TeleportLands(turned, slot);
            for (int side = 0; side < 4 && !joined; ++side) {
                const SlotNeighbour& n = geometry.Neighbour(slot, side);
                const auto there = static_cast<size_t>(n.slot);
                const bool mayOpen = steamLevel && SteamMayOpen(view.steam[there]) && !Flooded(view, n.slot);
                joined = (view.codes[static_cast<size_t>(slot)] & SideBit(side)) != 0 &&
                         (view.codes[there] & SideBit(n.backSide)) != 0 && (Walkable(view, n.slot) || mayOpen);
            }
            if (!joined)
                return false;
        }
        return true;
    }

    // A teleport may land on `slot`: a live portal's tile, or an unused gate's B.
    bool TeleportLands(const State& s, int slot) const
    {
        for (size_t k = 0; k < jungle.tracked.size(); ++k) {
            const Tracked& d = jungle.tracked[k];
            if (d.kind == TrackedKind::Portal && s.devSlot[k] == slot && (s.devState[k] & portalCollapsed) == 0)
                return true;
            if (d.kind == TrackedKind::GateA && (s.devState[k] & gateUsed) == 0 &&
                s.devSlot[static_cast<size_t>(d.partner)] == slot)
                return true;
        }
        return false;
    }

    void Turn(const State& from, int twist, State& out) const
    {
        const TwistMap& m = geometry.Twists()[static_cast<size_t>(twist)];
        for (int s : m.moved) {
            const auto i = static_cast<size_t>(s);
            out.codes[static_cast<size_t>(m.destination[i])] = rotated[m.quarter[i]][from.codes[i]];
        }
        jungle.Turn(out, m);
        KeepRhythm(out);
        if (!steamLevel)
            return;
        for (int s : m.moved) {
            const auto i = static_cast<size_t>(s);
            out.steam[static_cast<size_t>(m.destination[i])] = rotated[m.quarter[i]][from.steam[i]];
        }
        if (from.onDevice)  // the device tile it stands on rides along: the standing changes nothing
            out.astronaut = static_cast<uint8_t>(m.destination[static_cast<size_t>(from.astronaut)]);
        int gain = 0;
        if (from.generatorSlot >= 0) {
            gain = m.quarter[static_cast<size_t>(from.generatorSlot)];
            out.generatorSlot = static_cast<int8_t>(m.destination[static_cast<size_t>(from.generatorSlot)]);
        }
        CheckSteam(out, gain);
    }

    // The generator's check after a twist (the generator gained `gain` quarter turns), then the
    // roads the devices open and close.
    void CheckSteam(State& s, int gain) const
    {
        if (!steamLevel)
            return;
        s.generatorQuarter = static_cast<uint8_t>((s.generatorQuarter + gain) & 3);
        if (s.generatorSlot >= 0)
            s.power = CheckPower(geometry, layout, s.generatorSlot, s.generatorQuarter, s.power, [&s](int slot) {
                          return s.steam[static_cast<size_t>(slot)];
                      }).state;
        OpenSteamRoads(s);
    }

    // Road bits of the tiles the devices block or free, for where the astronaut stands now.
    void OpenSteamRoads(State& s) const
    {
        const uint8_t standing = s.onDevice ? s.steam[static_cast<size_t>(s.astronaut)] : 0;
        for (int k = 0; k < slots; ++k) {
            const uint8_t code = s.steam[static_cast<size_t>(k)];
            if (!SteamMayOpen(code))
                continue;
            uint8_t& c = s.codes[static_cast<size_t>(k)];
            c = SteamOpen(code, s.power.up, standing) ? static_cast<uint8_t>(c | roadBit) : static_cast<uint8_t>(c & ~roadBit);
        }
    }

    // Volcanoes (LavaRules.h): the lava of the last eruption recedes as the twist starts, and
    // after every second twist they erupt again, flooding the tiles around them.
    void KeepRhythm(State& s) const
    {
        if (!volcanoes)
            return;
        s.phase = static_cast<uint8_t>((s.phase + 1) % LavaRules::volcanoRhythm);
        s.lava.fill(0);
        if (!LavaRules::Erupted(s.phase))
            return;
        for (int v = 0; v < slots; ++v) {
            if (s.codes[static_cast<size_t>(v)] != volcanoCode)
                continue;
            for (int f : floodOf[static_cast<size_t>(v)])
                if ((s.codes[static_cast<size_t>(f)] & shipBit) == 0)
                    s.lava[static_cast<size_t>(f) / 64] |= uint64_t{1} << (f % 64);
        }
    }
    static bool Flooded(const State& s, int slot) { return ((s.lava[static_cast<size_t>(slot) / 64] >> (slot % 64)) & 1) != 0; }
    // The astronaut, carried onto `slot` by the twist just made, dies in its eruption.
    bool LavaKills(const State& s, int slot) const
    {
        return volcanoes && LavaRules::Erupted(s.phase) &&
               (Flooded(s, slot) || s.codes[static_cast<size_t>(slot)] == volcanoCode);
    }

    // The region: joined walkable tiles, never into an uncrossed pass-once device.
    void FloodMarked(const State& s, int slot, std::vector<int>& out, std::vector<uint32_t>& mark, uint32_t stamp)
    {
        out.clear();
        if (!Walkable(s, slot)) {
            // Standing on a tile a device has closed (a raised elevator, a shut wall): stuck there,
            // riding along with twists until it opens.
            if (steamLevel) {
                mark[static_cast<size_t>(slot)] = stamp;
                out.push_back(slot);
            }
            return;
        }
        mark[static_cast<size_t>(slot)] = stamp;
        out.push_back(slot);
        for (size_t k = 0; k < out.size(); ++k)
            for (int side = 0; side < 4; ++side) {
                if (!Joined(s, out[k], side))
                    continue;
                const int next = geometry.Neighbour(out[k], side).slot;
                if (mark[static_cast<size_t>(next)] != stamp && (s.codes[static_cast<size_t>(next)] & onceBit) == 0) {
                    mark[static_cast<size_t>(next)] = stamp;
                    out.push_back(next);
                }
            }
    }

    // The astronaut has arrived on `slot` of a region: collect the stars of the region, and see
    // if it wins.
    void Arrive(State& s, int slot)
    {
        std::vector<int> reach;
        Flood(s, slot, reach);
        Settle(s, slot, reach);
    }

    void Settle(State& s, int slot, const std::vector<int>& reach)
    {
        s.onDevice = false;
        s.astronaut = static_cast<uint8_t>(slot);
        int lowest = slot;
        s.region.fill(0);
        s.region[static_cast<size_t>(slot) / 64] |= uint64_t{1} << (slot % 64);
        for (int r : reach) {
            lowest = std::min(lowest, r);
            s.region[static_cast<size_t>(r) / 64] |= uint64_t{1} << (r % 64);
        }
        s.lowest = static_cast<uint8_t>(lowest);
        s.setSize = static_cast<uint8_t>(reach.size());
        const bool wasOpen = s.starsLeft == 0;
        for (int r : reach) {
            uint8_t& c = s.codes[static_cast<size_t>(r)];
            if ((c & starBit) != 0) {
                c = static_cast<uint8_t>(c & ~starBit);
                s.starsLeft = static_cast<uint8_t>(s.starsLeft - 1);
            }
        }
        if (s.starsLeft != 0)
            return;
        for (int r : reach) {
            if ((s.codes[static_cast<size_t>(r)] & shipBit) != 0)
                s.won = true;
            // The ship's tile has just opened: it joins any road of the region that meets it.
            if (!wasOpen)
                for (int side = 0; side < 4; ++side) {
                    const int n = geometry.Neighbour(r, side).slot;
                    if ((s.codes[static_cast<size_t>(n)] & shipBit) != 0 && Joined(s, r, side))
                        s.won = true;
                }
        }
    }

    // The astronaut has ridden a twist on the device tile it stands on, now on `slot`.
    void RideOnDevice(State& s, int slot)
    {
        s.astronaut = s.lowest = static_cast<uint8_t>(slot);
        s.setSize = 1;
        s.region.fill(0);
        s.region[static_cast<size_t>(slot) / 64] |= uint64_t{1} << (slot % 64);
    }

    // Steps onto a pass-once device on `slot`: collects its star; the tile closes when left.
    void Enter(State& s, int slot)
    {
        uint8_t& c = s.codes[static_cast<size_t>(slot)];
        const bool holds = SteamHolds(s.steam[static_cast<size_t>(slot)]);
        if (!holds)
            c = static_cast<uint8_t>(c & ~onceBit);
        if ((c & starBit) != 0) {
            c = static_cast<uint8_t>(c & ~starBit);
            s.starsLeft = static_cast<uint8_t>(s.starsLeft - 1);
        }
        s.onDevice = true;
        RideOnDevice(s, slot);
        if (holds)
            OpenSteamRoads(s);
    }

    // Each walk that changes a device: from a region onto a neighbouring uncrossed device tile;
    // from a device tile off it (it closes) onto any joined neighbour.
    template <typename F>
    void WalkMoves(const State& s, F&& emit)
    {
        if (!s.onDevice) {
            std::vector<int> region;
            Flood(s, s.astronaut, region);
            const uint32_t stamp = ++walkEpoch;
            for (int r : region)
                for (int side = 0; side < 4; ++side) {
                    const int n = geometry.Neighbour(r, side).slot;
                    if ((s.codes[static_cast<size_t>(n)] & onceBit) == 0 || walkMark[static_cast<size_t>(n)] == stamp ||
                        !Joined(s, r, side))
                        continue;
                    walkMark[static_cast<size_t>(n)] = stamp;
                    State next = s;
                    if (jungle.WalkDeviceAt(s, n) >= 0) {
                        if (WalkOntoDevice(next, n))
                            emit(next, n);
                        continue;
                    }
                    Enter(next, n);
                    emit(next, n);
                }
            return;
        }
        const int here = s.astronaut;
        if (SteamHolds(s.steam[static_cast<size_t>(here)])) {
            HeldWalks(s, emit);
            return;
        }
        jungle.Teleports(s, geometry, [&](State& next, int to) {
            Stand(next, to);
            emit(next, to);
        });
        const int device = jungle.WalkDeviceAt(s, here);
        for (int side = 0; side < 4; ++side) {
            if (!Joined(s, here, side))
                continue;
            const int n = geometry.Neighbour(here, side).slot;
            if (jungle.TapTeleports(s, n))
                continue;  // the teleport above
            State next = s;
            if (device < 0)
                next.codes[static_cast<size_t>(here)] = static_cast<uint8_t>(next.codes[static_cast<size_t>(here)] & ~roadBit);
            else if (jungle.tracked[static_cast<size_t>(device)].kind == TrackedKind::Portal)
                jungle.LeavePortal(next, static_cast<size_t>(device));
            if (jungle.WalkDeviceAt(next, n) >= 0) {
                if (WalkOntoDevice(next, n))
                    emit(next, n);
                continue;
            }
            if ((next.codes[static_cast<size_t>(n)] & onceBit) != 0) {
                Enter(next, n);
            } else if ((next.codes[static_cast<size_t>(n)] & shipBit) != 0) {
                next.onDevice = false;
                next.astronaut = next.lowest = static_cast<uint8_t>(n);
                next.won = true;
            } else {
                Arrive(next, n);
            }
            emit(next, n);
        }
    }

    // Stands on the device tile `slot` alone, collecting its star.
    void Stand(State& s, int slot)
    {
        uint8_t& c = s.codes[static_cast<size_t>(slot)];
        if ((c & starBit) != 0) {
            c = static_cast<uint8_t>(c & ~starBit);
            s.starsLeft = static_cast<uint8_t>(s.starsLeft - 1);
        }
        s.onDevice = true;
        RideOnDevice(s, slot);
    }

    void EnterAcid(State& s, int slot)
    {
        Stand(s, slot);
        s.devMode = 0;
    }

    // A free walk onto a tracked device's tile: into a portal, or through gate A to gate B. Acid
    // is no free walk (false).
    bool WalkOntoDevice(State& s, int slot)
    {
        const int k = jungle.WalkDeviceAt(s, slot);
        const Tracked& t = jungle.tracked[static_cast<size_t>(k)];
        if (t.kind == TrackedKind::Acid)
            return false;
        if (t.kind == TrackedKind::Portal) {
            Stand(s, slot);
            s.devMode = inPortalWalked;
            return true;
        }
        // Gate A: once, then a plain tile.
        Stand(s, slot);
        s.devState[static_cast<size_t>(k)] |= gateUsed;
        s.codes[static_cast<size_t>(slot)] = static_cast<uint8_t>(s.codes[static_cast<size_t>(slot)] & ~onceBit);
        s.onDevice = false;
        s.devMode = 0;
        const int b = s.devSlot[static_cast<size_t>(t.partner)];
        if ((s.codes[static_cast<size_t>(b)] & onceBit) != 0)
            Stand(s, b);
        else
            Arrive(s, b);
        return true;
    }

    // The acid tiles one step from where the astronaut is.
    std::vector<int> AcidDoors(const State& s)
    {
        std::vector<int> doors;
        if (!jungle.Any() || s.won)
            return doors;
        std::vector<int> from;
        if (s.onDevice)
            from.push_back(s.astronaut);
        else
            Flood(s, s.astronaut, from);
        for (int r : from)
            for (int side = 0; side < 4; ++side) {
                const int n = geometry.Neighbour(r, side).slot;
                if (jungle.IsAcid(s, n) && Joined(s, r, side) && std::find(doors.begin(), doors.end(), n) == doors.end())
                    doors.push_back(n);
            }
        return doors;
    }

    // The walks from a tile that holds the roads changed while stood on (a floor button, a path
    // changer): planned on the roads as they are now, followed to the end while the roads change
    // back behind the astronaut. Only walks whose road is certain and crosses no other device.
    template <typename F>
    void HeldWalks(const State& s, F&& emit)
    {
        const int here = s.astronaut;
        const SteamRoutes routes = SteamRoutes::From(
            geometry, here, [&](int slot, int side) { return Joined(s, slot, side); },
            [&](int slot) {
                const uint8_t c = s.codes[static_cast<size_t>(slot)];
                return (c & (onceBit | starBit | shipBit)) != 0;
            });
        for (int t = 0; t < slots; ++t) {
            const SteamRoute& route = routes.to[static_cast<size_t>(t)];
            if (t == here || !route.reached || !route.certain)
                continue;
            bool crosses = false;
            for (size_t k = 0; k + 1 < route.path.size(); ++k)
                crosses = crosses || (s.codes[static_cast<size_t>(route.path[k])] & (onceBit | shipBit | starBit)) != 0;
            if (crosses)
                continue;
            State next = s;
            for (int p : route.path) {
                uint8_t& c = next.codes[static_cast<size_t>(p)];
                if ((c & starBit) != 0) {
                    c = static_cast<uint8_t>(c & ~starBit);
                    next.starsLeft = static_cast<uint8_t>(next.starsLeft - 1);
                }
            }
            next.onDevice = false;
            const uint8_t target = next.codes[static_cast<size_t>(t)];
            if ((target & shipBit) != 0) {
                next.astronaut = next.lowest = static_cast<uint8_t>(t);
                next.won = true;
            } else if ((target & onceBit) != 0) {
                OpenSteamRoads(next);
                Enter(next, t);
            } else {
                next.astronaut = static_cast<uint8_t>(t);
                OpenSteamRoads(next);
                Arrive(next, t);
            }
            emit(next, t);
        }
    }

    // Some walk moves from `s` win.
    bool ClosureWins(const State& s)
    {
        if (!devices || s.won)
            return s.won;
        if (!s.onDevice) {
            // Quick test: no uncrossed device beside the region means no walk move at all.
            std::vector<int> region;
            Flood(s, s.astronaut, region);
            bool door = false;
            for (size_t k = 0; k < region.size() && !door; ++k)
                for (int side = 0; side < 4 && !door; ++side)
                    door = (s.codes[static_cast<size_t>(geometry.Neighbour(region[k], side).slot)] & onceBit) != 0 &&
                           Joined(s, region[k], side);
            if (!door)
                return false;
        }
        std::vector<Walked> closure;
        Closure(s, closure);
        for (const Walked& w : closure)
            if (w.state.won)
                return true;
        return false;
    }
};

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Turns the search's moves into the file's actions, played in the road model as it goes: walks
// to each star of the region, to each device tile stepped onto and off, to where the astronaut
// must stand, then the swipe. Every walk is one whose road the game's navigation takes for
// certain and which crosses only the tiles meant: where the direct road would cross another
// device, or several roads are equally short, the walk is split into shorter ones.
class ActionWriter {
public:
    explicit ActionWriter(const LevelFile& level) : level(level), roads(level), g(roads.Geometry()) {}

    LevelSolution Write(const std::vector<Move>& moves, bool optimal)
    {
        solution.optimal = optimal;
        // A tutorial that opens by teaching the drag takes no other gesture first: turn the
        // planet toward the first star (or the ship) before anything else.
        if (!level.tutorial.empty() && level.tutorial[0].inputType == TutorialInput::Move) {
            const TileRef target = level.stars.empty() ? level.ship.at : level.stars[0].at;
            solution.actions.push_back({SolutionActionKind::TurnTo, target, {}});
            turned = Hidden(target);
        }
        for (const Move& move : moves) {
            Collect();
            for (uint8_t slot : move.walks) {
                StepOnto(slot);
                Collect();
            }
            if (move.twist < 0)
                continue;
            if (move.twist == acidMove) {
                WalkWithin(move.stand, Allowed(roads.SafeRegion(roads.AstronautSlot())));
                solution.twists += 1;  // the acid's price
                continue;
            }
            WalkWithin(move.stand, Allowed(roads.SafeRegion(roads.AstronautSlot())));
            const Twist& t = g.Twists()[static_cast<size_t>(move.twist)].twist;
            const auto swipe = g.SwipeFor(t);
            View(swipe.first);
            solution.actions.push_back({SolutionActionKind::Twist, swipe.first, swipe.second});
            roads.Apply(t);
            solution.twists += 1;
        }
        Collect();
        if (roads.ShipSlot() >= 0 && !roads.Won())
            WalkWithin(roads.ShipSlot(), Allowed(roads.SafeRegion(roads.AstronautSlot())));
        return solution;
    }

private:
    const LevelFile& level;
    Roads roads;
    const CubeGeometry& g;
    LevelSolution solution;
    bool turned = false;

    static bool Hidden(const TileRef& t)
    {
        return t.face == CubeFace::Back || t.face == CubeFace::Left || t.face == CubeFace::Down;
    }

    // The default camera shows front, up and right; a tile elsewhere is turned into view first,
    // and the planet turned back before the next action on a default face.
    void View(const TileRef& t)
    {
        const bool hidden = Hidden(t);
        if (hidden || turned)
            solution.actions.push_back(
                {SolutionActionKind::TurnTo, hidden ? t : TileRef{CubeFace::Front, g.Half(), g.Half()}, {}});
        turned = hidden;
    }

    std::vector<char> Allowed(const std::vector<int>& slots) const
    {
        std::vector<char> allowed(static_cast<size_t>(g.SlotCount()), 0);
        for (int s : slots)
            allowed[static_cast<size_t>(s)] = 1;
        return allowed;
    }

    void Tap(int slot)
    {
        View(g.Slot(slot).ref);
        roads.WalkTo(slot);  // tapped again where a star on the way stops it, as the replay does
        solution.actions.push_back({SolutionActionKind::Walk, g.Slot(slot).ref, {}});
    }

    // Walks to `target` over `allowed` tiles only, in as few taps as the game's roads allow (a
    // tap on a neighbour always walks straight there).
    void WalkWithin(int target, std::vector<char> allowed)
    {
        const int start = roads.AstronautSlot();
        if (target == start)
            return;
        allowed[static_cast<size_t>(target)] = 1;
        std::vector<int> previous(static_cast<size_t>(g.SlotCount()), -1);
        std::vector<int> queue{start};
        previous[static_cast<size_t>(start)] = start;
        for (size_t k = 0; k < queue.size() && previous[static_cast<size_t>(target)] < 0; ++k)
            for (int side = 0; side < 4; ++side) {
                const int n = g.Neighbour(queue[k], side).slot;
                if (allowed[static_cast<size_t>(n)] && previous[static_cast<size_t>(n)] < 0 && roads.Joined(queue[k], side)) {
                    previous[static_cast<size_t>(n)] = queue[k];
                    queue.push_back(n);
                }
            }
        if (previous[static_cast<size_t>(target)] < 0)
            return;  // cannot happen for the search's moves; the final check would say so
        std::vector<int> route;
        for (int s = target; s != start; s = previous[static_cast<size_t>(s)])
            route.push_back(s);
        std::reverse(route.begin(), route.end());
        size_t at = 0;
        while (at < route.size()) {
            size_t reach = at;  // the farthest tile of the route one tap gets to safely
            for (size_t j = route.size(); j-- > at + 1;) {
                const WalkPlan plan = roads.PlanWalk(roads.AstronautSlot(), route[j]);
                bool safe = plan.reachable && !plan.ambiguous;
                for (size_t k = 0; safe && k < plan.path.size(); ++k)
                    safe = allowed[static_cast<size_t>(plan.path[k])] != 0 &&
                           ((!roads.PassOnce(plan.path[k]) && !roads.Holds(plan.path[k])) || plan.path[k] == target);
                if (safe) {
                    reach = j;
                    break;
                }
            }
            Tap(route[reach]);
            at = reach + 1;
        }
    }

    void StepOnto(int slot)
    {
        if (roads.Jungle().Teleports(roads, slot)) {
            Tap(slot);  // a tap on the lit portal
            return;
        }
        // Off a floor button or a path changer: one tap, on the roads as they stand while it holds.
        if (roads.Holds(roads.AstronautSlot())) {
            Tap(slot);
            return;
        }
        std::vector<char> allowed = Allowed(roads.SafeRegion(roads.AstronautSlot()));
        WalkWithin(slot, allowed);
    }

    void Collect()
    {
        bool more = true;
        while (more && !roads.Won()) {
            more = false;
            const std::vector<int> region = roads.SafeRegion(roads.AstronautSlot());
            for (int s : region)
                if (roads.StarAt(s)) {
                    WalkWithin(s, Allowed(region));
                    more = true;
                    break;
                }
        }
    }
};

// A quick search that keeps the most promising states of each depth; any winner it finds is a
// valid solution (not necessarily the shortest).
std::optional<std::vector<Move>> Beam(SearchSpace& space, int width, int maxDepth, double seconds)
{
    struct Entry {
        State state;
        std::vector<Move> moves;
    };
    const auto start = Clock::now();
    std::vector<Entry> layer{{space.Root(), {}}};
    std::unordered_set<uint64_t> seen{space.Key(space.Root())};
    for (int depth = 0; depth < maxDepth && !layer.empty(); ++depth) {
        std::vector<std::pair<long long, Entry>> next;
        std::optional<std::vector<Move>> winner;
        for (const Entry& e : layer) {
            space.Expand(e.state, [&](const State& child, int, const WalkSteps& walks, int t, int stand) {
                auto moves = e.moves;
                moves.push_back({walks, t, stand});
                if (child.Wins()) {
                    winner = moves;
                    return false;
                }
                if (!seen.insert(space.Key(child)).second)
                    return true;
                // Fewer stars left first, then a larger region to stand on.
                const long long score = static_cast<long long>(child.starsLeft) * 1000 - child.setSize;
                next.push_back({score, Entry{child, std::move(moves)}});
                return true;
            });
            if (winner)
                return winner;
            if (Since(start) > seconds)
                return std::nullopt;
        }
        std::sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (next.size() > static_cast<size_t>(width))
            next.resize(static_cast<size_t>(width));
        layer.clear();
        for (auto& [score, entry] : next)
            layer.push_back(std::move(entry));
    }
    return std::nullopt;
}

// The walks after the last twist that win from `s` (empty when `s` wins as it stands).
WalkSteps WinningWalks(SearchSpace& space, const State& s)
{
    if (s.won)
        return {};
    std::vector<Walked> closure;
    space.Closure(s, closure);
    for (const Walked& w : closure)
        if (w.state.won)
            return w.steps;
    return {};
}

// The exact search for a solution shorter than `bound` twists: breadth-first by twists, every
// state kept once. A state that cannot win within the twists left (SearchSpace::CanWinWithin, for
// the last few) is neither kept nor expanded: the shorter the sequences searched, the more of the
// deep layers, by far the largest, that test removes.
class ExactSearch {
public:
    ExactSearch(SearchSpace& space, const SolverLimits& limits, int bound, Clock::time_point start)
        : space(space), limits(limits), bound(bound), start(start), seen(space.PackedSize())
    {
        packed.resize(space.PackedSize());
        // Each helper thread tests bounds on a copy of the search space: the tests keep their
        // floods in the space's scratch.
        for (int k = 1; k < limits.threads; ++k)
            helpers.push_back(space);
    }

    // How many of the last twists CanWinWithin looks ahead over: each more twist costs eighteen
    // times more per test and tests a layer eighteen times smaller.
    static constexpr int lookAhead = 2;

    std::optional<std::vector<Move>> winner;
    bool exhausted = false;   // every sequence shorter than the bound was ruled out
    bool unsolvable = false;  // ... and no state was left out by the bound: none ever wins
    int lowerBound = 1;
    long long checked = 0;
    long long pruned = 0;
    std::string stopReason;

    void Run()
    {
        nodes.push_back(Node{});
        space.PackLeast(space.Root(), packed.data());
        seen.Insert(packed.data());
        for (int depth = 0; !winner && stopReason.empty(); ++depth) {
            // Expanding this layer checks sequences of depth + 1 twists.
            if (depth + 1 >= bound) {
                exhausted = true;
                return;
            }
            if (static_cast<long long>(nodes.size()) > limits.nodes) {
                stopReason = "state limit";
                return;
            }
            ExpandLayer(depth);
            if (winner) {
                lowerBound = depth + 1;
                return;
            }
            if (!stopReason.empty())
                return;  // this layer was cut short: its children are not all checked
            lowerBound = depth + 2;
            layerBegin = layerEnd;
            layerEnd = nodes.size();
            if (depth + 2 < bound && layerBegin == layerEnd) {
                exhausted = true;
                if (pruned == 0) {
                    unsolvable = true;
                    lowerBound = 0;
                }
                return;
            }
        }
    }

    size_t StatesKept() const { return seen.Size(); }

private:
    SearchSpace& space;
    const SolverLimits& limits;
    int bound;
    Clock::time_point start;
    StateTable seen;
    std::vector<uint8_t> packed;
    std::vector<Node> nodes;
    size_t layerBegin = 0, layerEnd = 1;
    // The state of a node's parent, cached: siblings share it.
    uint32_t cachedId = 0;
    State cached;
    bool cacheValid = false;
    std::vector<Walked> closure;
    std::vector<SearchSpace> helpers;  // one per thread beyond the first
    // New children whose bound is still to be tested, in the order they were found, with their
    // nodes: tested together over the threads, then kept in that order (the same nodes, in the
    // same order, as one thread keeps).
    std::vector<State> untested;
    std::vector<Node> untestedNodes;
    static constexpr size_t testBatch = 8192;

    void TestBounds(int left)
    {
        std::vector<uint8_t> canWin(untested.size(), 0);
        // Runs of states handed out in turn: the tests' costs differ widely from state to state.
        constexpr size_t run = 64;
        std::atomic<size_t> next{0};
        auto work = [&](SearchSpace& on) {
            for (size_t begin = next.fetch_add(run); begin < untested.size(); begin = next.fetch_add(run))
                for (size_t k = begin; k < std::min(begin + run, untested.size()); ++k)
                    canWin[k] = on.CanWinWithin(untested[k], left) ? 1 : 0;
        };
        std::vector<std::thread> running;
        try {
            for (SearchSpace& helper : helpers)
                running.emplace_back(work, std::ref(helper));
        } catch (const std::system_error&) {
            // No more threads to be had (or none at all, as in the browser build): the runs
            // not taken are tested here.
        }
        work(space);
        for (std::thread& t : running)
            t.join();
        for (size_t k = 0; k < untested.size(); ++k) {
            if (canWin[k] != 0)
                nodes.push_back(untestedNodes[k]);
            else
                ++pruned;  // kept in the table, so its other roads in are not tested again
        }
        untested.clear();
        untestedNodes.clear();
    }

    void ExpandLayer(int depth)
    {
        // Children are kept only if they may be expanded later (below the bound), and only if
        // they can still win in the twists left after them.
        const bool keep = depth + 2 < bound;
        const int left = bound - 1 - (depth + 1);
        const bool batched = keep && left <= lookAhead && !helpers.empty();
        long long expanded = 0;
        for (size_t i = layerBegin; i < layerEnd && !winner; ++i) {
            const State s = StateOf(static_cast<uint32_t>(i));
            space.Expand(
                s,
                [&](const State& child, int walk, const WalkSteps&, int t, int stand) {
                    if (child.Wins()) {
                        auto moves = PathTo(static_cast<uint32_t>(i));
                        std::vector<Walked> parentClosure;
                        space.Closure(s, parentClosure);
                        moves.push_back({parentClosure[static_cast<size_t>(walk)].steps, t, stand});
                        moves.push_back({WinningWalks(space, child), -1, 0});
                        winner = moves;
                        return false;
                    }
                    ++checked;
                    if (!keep)
                        return true;
                    space.PackLeast(child, packed.data());
                    if (!seen.Insert(packed.data()))
                        return true;
                    if (batched) {
                        untested.push_back(child);
                        untestedNodes.push_back(Node{static_cast<uint32_t>(i), static_cast<uint16_t>(walk),
                                                     static_cast<uint8_t>(t), static_cast<uint8_t>(stand)});
                        return true;
                    }
                    if (left <= lookAhead && !space.CanWinWithin(child, left)) {
                        ++pruned;  // kept in the table, so its other roads in are not tested again
                        return true;
                    }
                    nodes.push_back(Node{static_cast<uint32_t>(i), static_cast<uint16_t>(walk), static_cast<uint8_t>(t),
                                         static_cast<uint8_t>(stand)});
                    return true;
                },
                !keep && space.LowerBounds());
            if (untested.size() >= testBatch || (i + 1 == layerEnd && !untested.empty()))
                TestBounds(left);
            if ((++expanded & 255) == 0) {
                if (Since(start) > limits.seconds)
                    stopReason = "time limit";
                else if (static_cast<long long>(nodes.size()) > limits.nodes)
                    stopReason = "state limit";
                if (!stopReason.empty())
                    return;
            }
        }
    }

    State Child(const State& parent, const Node& node)
    {
        space.Closure(parent, closure);
        return space.Step(closure[node.walk].state, node.twist, node.stand);
    }

    // Rebuilds a node's state from the root.
    State StateOf(uint32_t id)
    {
        if (id == 0)
            return space.Root();
        const uint32_t parent = nodes[id].parent;
        if (!cacheValid || parent != cachedId) {
            std::vector<uint32_t> chain;
            for (uint32_t k = parent; k != 0; k = nodes[k].parent)
                chain.push_back(k);
            cached = space.Root();
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                cached = Child(cached, nodes[*it]);
            cachedId = parent;
            cacheValid = true;
        }
        return Child(cached, nodes[id]);
    }

    std::vector<Move> PathTo(uint32_t id)
    {
        std::vector<uint32_t> chain;
        for (uint32_t k = id; k != 0; k = nodes[k].parent)
            chain.push_back(k);
        std::vector<Move> moves;
        State s = space.Root();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Node& n = nodes[*it];
            space.Closure(s, closure);
            moves.push_back({closure[n.walk].steps, n.twist, n.stand});
            s = space.Step(closure[n.walk].state, n.twist, n.stand);
        }
        return moves;
    }
};

// Why the level cannot be searched, or empty.
std::string Refusal(const LevelFile& level)
{
    if (level.size != 3 && level.size != 5)
        return "the solver works on 3×3×3 and 5×5×5 cubes only";
    if (std::string lava = LavaRules::SolverRefusal(level); !lava.empty())
        return lava;
    for (const auto& d : level.devices) {
        const DeviceTypeSpec* spec = DeviceSchema::Find(d.type);
        if (spec && !spec->solverModels)
            return "the solver does not model " + d.type + " devices yet";
    }
    JungleRules rules;
    State scratch;
    rules.Setup(level, CubeGeometry(level.size), scratch);
    if (rules.overflow)
        return "the level has more than " + std::to_string(maxTracked) + " portals, gates, acid, sand and fly-trap tiles";
    const SteamLayout steam = SteamLayout::From(level);
    if (!steam.refusal.empty())
        return "the solver cannot model this level's steam devices: " + steam.refusal;
    return {};
}

// The solution's actions, checked in the road model, so a fault in the solver's own state never
// reaches a level file.
void Conclude(SolverResult& result, const LevelFile& level, const std::vector<Move>& moves, bool optimal)
{
    result.found = true;
    result.optimal = optimal;
    result.solution = ActionWriter(level).Write(moves, optimal);
    const SolutionPlay play = Roads::Play(level, result.solution.actions);
    if (!play.won) {
        result.error = "internal fault: the solution found does not replay (" + play.failure + ")";
        result.found = false;
    }
}

// Every distinct state within `depth` twists of the start that has not won yet, nearest first:
// the states the audits hold the search's shortcuts to.
std::vector<State> StatesNear(SearchSpace& space, int depth)
{
    StateTable seen(space.PackedSize());
    std::vector<uint8_t> packed(space.PackedSize());
    std::vector<State> states{space.Root()};
    space.Pack(space.Root(), packed.data());
    seen.Insert(packed.data());
    for (size_t begin = 0, end = 1, d = 0; d < static_cast<size_t>(depth); ++d, begin = end, end = states.size())
        for (size_t i = begin; i < end; ++i) {
            const State s = states[i];
            space.Expand(s, [&](const State& child, int, const WalkSteps&, int, int) {
                space.Pack(child, packed.data());
                if (!child.Wins() && seen.Insert(packed.data()))
                    states.push_back(child);
                return true;
            });
        }
    return states;
}
}  // namespace

std::string SolverResult::Summary() const
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    if (!error.empty())
        return error;
    if (unsolvable)
        s << "unsolvable: no sequence of twists wins";
    else if (found && optimal)
        s << "optimal: " << solution.twists << " twist(s)";
    else if (found)
        s << "best found: " << solution.twists << " twist(s), not proven optimal; lower bound " << lowerBound << " proven";
    else
        s << "no solution found; lower bound " << lowerBound << " proven";
    s << " (" << checked << " sequences' ends checked, " << states << " states kept, " << seconds << " s";
    if (!stopReason.empty())
        s << "; stopped: " << stopReason;
    s << ")";
    return s.str();
}

std::string Solver::AuditWholeTurns(const LevelFile& level, int depth)
{
    if (std::string refusal = Refusal(level); !refusal.empty())
        return refusal;
    SearchSpace space(level, true, true);
    if (!space.UsesWholeTurns())
        return "the search keeps the turns of the whole cube apart on this level";
    const std::vector<State> states = StatesNear(space, depth);
    std::vector<uint8_t> packed(space.PackedSize()), other(space.PackedSize());
    // What one twist leads to, each child named as the search names it, and whether it wins.
    std::vector<uint8_t> childBytes(space.PackedSize());
    auto successors = [&](const State& s) {
        std::vector<std::string> keys;
        space.Expand(s, [&](const State& child, int, const WalkSteps&, int, int) {
            space.PackLeast(child, childBytes.data());
            keys.emplace_back(reinterpret_cast<const char*>(childBytes.data()), childBytes.size());
            keys.back().push_back(child.Wins() ? 'w' : '-');
            return true;
        });
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    for (size_t i = 0; i < states.size(); ++i) {
        const State& s = states[i];
        const std::vector<std::string> next = successors(s);
        space.PackLeast(s, packed.data());
        for (size_t r = 0; r < space.WholeTurnCount(); ++r) {
            const State turned = space.Turned(s, r);
            const std::string where = "state " + std::to_string(i) + " (of " + std::to_string(states.size()) +
                                      ") turned whole by turn " + std::to_string(r);
            space.PackLeast(turned, other.data());
            if (packed != other)
                return where + " is named apart from the state";
            if (turned.Wins() != s.Wins())
                return where + " wins where the state does not, or the other way";
            if (successors(turned) != next)
                return where + " leads by one twist elsewhere than the state";
            for (int k = 1; k <= 2; ++k)
                if (space.CanWinWithin(turned, k) != space.CanWinWithin(s, k))
                    return where + " is bounded apart from the state within " + std::to_string(k);
        }
    }
    return {};
}

std::string Solver::AuditBounds(const LevelFile& level, int depth)
{
    if (std::string refusal = Refusal(level); !refusal.empty())
        return refusal;
    SearchSpace space(level, true);
    const std::vector<State> states = StatesNear(space, depth);
    std::vector<uint8_t> packed(space.PackedSize());
    auto winsNext = [&](const State& s, bool winsOnly) {
        bool wins = false;
        space.Expand(
            s,
            [&](const State& child, int, const WalkSteps&, int, int) {
                wins = child.Wins();
                return !wins;
            },
            winsOnly);
        return wins;
    };
    for (size_t i = 0; i < states.size(); ++i) {
        const State& s = states[i];
        if (s.Wins())
            continue;
        int twists = 3;  // the fewest twists that win from s, 3 meaning "more than 2"
        if (winsNext(s, false)) {
            twists = 1;
        } else {
            std::vector<State> children;
            space.Expand(s, [&](const State& child, int, const WalkSteps&, int, int) {
                children.push_back(child);
                return true;
            });
            for (size_t c = 0; c < children.size() && twists > 2; ++c)
                twists = winsNext(children[c], false) ? 2 : twists;
        }
        const std::string where = "state " + std::to_string(i) + " (of " + std::to_string(states.size()) + ") wins in " +
                                  std::to_string(twists) + " twist(s)";
        for (int k = twists; k <= 2; ++k)
            if (!space.CanWinWithin(s, k))
                return where + ", but the bound says it cannot within " + std::to_string(k);
        if (twists == 1 && !winsNext(s, true))
            return where + ", but the last layer's filter drops every winning twist";
    }
    return {};
}

SolverResult Solver::Solve(const LevelFile& level, const SolverLimits& limits)
{
    SolverResult result;
    const auto start = Clock::now();
    result.error = Refusal(level);
    if (!result.error.empty())
        return result;
    SearchSpace space(level, limits.lowerBounds, limits.wholeCubeTurns);
    if (space.Root().Wins()) {
        result.states = 1;
        Conclude(result, level, {{WinningWalks(space, space.Root()), -1, 0}}, true);
        result.seconds = Since(start);
        return result;
    }

    // A quick beam search first. Its solution bounds the exact search from above: the layers at
    // and beyond that length (by far the largest) are never built, and the search ends as soon as
    // every shorter sequence has been ruled out.
    auto upper = Beam(space, 2000, 40, std::min(10.0, limits.seconds / 4));
    if (upper)
        upper->push_back({{}, -1, 0});
    int bound = 1 << 30;
    if (upper) {
        bound = 0;
        for (const Move& m : *upper)
            bound += m.twist >= 0 ? 1 : 0;
    }
    // The beam's last move won by twisting into a state whose walks win: spell those walks out.
    if (upper && upper->size() >= 2) {
        State s = space.Root();
        std::vector<Walked> closure;
        for (size_t k = 0; k + 1 < upper->size(); ++k) {
            const Move& m = (*upper)[k];
            space.Closure(s, closure);
            for (const Walked& w : closure)
                if (w.steps == m.walks) {
                    s = space.Step(w.state, m.twist, m.stand);
                    break;
                }
        }
        upper->back().walks = WinningWalks(space, s);
    }

    // Deepening: search for a solution shorter than 2, 3, ... twists, up to the beam's length.
    // Each search is ruled by its own bound, and a shorter one is a small fraction of the next.
    result.lowerBound = 1;
    for (int b = 2; b <= bound; ++b) {
        ExactSearch search(space, limits, b, start);
        search.Run();
        result.checked += search.checked;
        result.states = std::max(result.states, static_cast<long long>(search.StatesKept()));
        result.stopReason = search.stopReason;
        if (search.winner) {
            result.lowerBound = search.lowerBound;
            Conclude(result, level, *search.winner, true);
            break;
        }
        if (!search.stopReason.empty()) {
            result.lowerBound = std::max(result.lowerBound, search.lowerBound);
            break;
        }
        if (search.unsolvable) {
            result.unsolvable = true;
            result.lowerBound = 0;
            break;
        }
        result.lowerBound = b;  // exhausted: nothing shorter than b wins
    }
    if (!result.found && upper && !result.unsolvable) {
        const bool optimal = result.lowerBound >= bound;
        if (optimal)
            result.lowerBound = bound;
        Conclude(result, level, *upper, optimal);
    }
    result.seconds = Since(start);
    return result;
}
