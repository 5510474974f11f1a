// The solver's search: a compact byte per slot (road bits in the slot's frame, a star, the ship),
// breadth-first layers of states kept only as (parent, twist, standing slot) records and rebuilt
// from their parent when expanded, and a beam search for a good solution when the exact search
// has to stop.
#include "levels/Solver.h"

#include "levels/CubeGeometry.h"
#include "levels/DeviceSchema.h"
#include "levels/LevelParser.h"
#include "levels/Roads.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <unordered_set>

namespace {

constexpr uint8_t roadBit = 16;  // a road that can be walked (blocked and bare tiles have none)
constexpr uint8_t starBit = 32;  // a star still waiting here
constexpr uint8_t shipBit = 64;
constexpr int maxSlots = 150;    // 5×5×5

struct State {
    std::array<uint8_t, maxSlots> codes{};
    uint8_t astronaut = 0;  // a slot of the astronaut's set (any; the set is what matters)
    uint8_t starsLeft = 0;
    uint8_t lowest = 0;  // the lowest slot of the astronaut's set: names the set in the key
    uint8_t setSize = 0;
    bool won = false;
};

struct Node {
    uint32_t parent = 0;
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

// Open addressing over 64-bit keys; 0 marks an empty cell.
class KeySet {
public:
    explicit KeySet(size_t expected)
    {
        size_t cap = 1024;
        while (cap < expected * 2)
            cap <<= 1;
        cells.assign(cap, 0);
    }
    // True when the key was not there before.
    bool Insert(uint64_t key)
    {
        if (key == 0)
            key = 1;
        if ((count + 1) * 10 > cells.size() * 7)
            Grow();
        size_t i = static_cast<size_t>(key) & (cells.size() - 1);
        while (cells[i] != 0) {
            if (cells[i] == key)
                return false;
            i = (i + 1) & (cells.size() - 1);
        }
        cells[i] = key;
        ++count;
        return true;
    }
    size_t Size() const { return count; }

private:
    std::vector<uint64_t> cells;
    size_t count = 0;
    void Grow()
    {
        std::vector<uint64_t> old;
        old.swap(cells);
        cells.assign(old.size() * 2, 0);
        count = 0;
        for (uint64_t k : old)
            if (k != 0)
                Insert(k);
    }
};

class Space {
public:
    explicit Space(const LevelFile& level) : geometry(level.size)
    {
        slots = geometry.SlotCount();
        for (int q = 0; q < 4; ++q)
            for (int c = 0; c < 128; ++c)
                rotated[q][c] = static_cast<uint8_t>((c & ~15) | TurnOpenings(c & 15, q));
        Roads roads(level);
        for (int s = 0; s < slots; ++s) {
            uint8_t code = 0;
            if (roads.HasRoad(s) && !roads.Blocked(s))
                code = static_cast<uint8_t>(roadBit | roads.OpenSides(s));
            if (roads.StarAt(s))
                code |= starBit;
            if (s == roads.ShipSlot())
                code |= shipBit;
            root.codes[static_cast<size_t>(s)] = code;
        }
        root.starsLeft = static_cast<uint8_t>(std::min(255, roads.StarsLeft()));
        root.astronaut = static_cast<uint8_t>(roads.AstronautSlot());
        mark.assign(static_cast<size_t>(slots), 0);
        Arrive(root, root.astronaut);
    }

    const CubeGeometry& Geometry() const { return geometry; }
    int TwistCount() const { return static_cast<int>(geometry.Twists().size()); }
    const State& Root() const { return root; }

    // The state after one twist with the astronaut standing on `stand` before it.
    State Step(const State& from, int twist, int stand)
    {
        State next = from;
        Turn(from, twist, next);
        const TwistMap& m = geometry.Twists()[static_cast<size_t>(twist)];
        Arrive(next, m.destination[static_cast<size_t>(stand)]);
        return next;
    }

    // Every distinct outcome of every twist: (child, twist, standing slot). With `winsOnly`,
    // twists after which some waiting star or the ship joins no road at all are skipped: no
    // outcome of them can win (the last layer of a bounded search looks only for wins).
    template <typename F>
    void Expand(const State& from, F&& visit, bool winsOnly = false)
    {
        std::vector<int> set;
        Flood(from, from.astronaut, set);
        std::vector<int> targets;  // slots of the waiting stars and the ship
        if (winsOnly)
            for (int s = 0; s < slots; ++s)
                if ((from.codes[static_cast<size_t>(s)] & (starBit | shipBit)) != 0)
                    targets.push_back(s);
        State turned;
        std::vector<int> reach;
        for (int t = 0; t < TwistCount(); ++t) {
            turned = from;
            Turn(from, t, turned);
            const TwistMap& m = geometry.Twists()[static_cast<size_t>(t)];
            if (winsOnly && !AllJoinSomething(turned, m, targets))
                continue;
            const uint32_t seen = ++epoch;
            for (int x : set) {
                const int to = m.destination[static_cast<size_t>(x)];
                if (mark[static_cast<size_t>(to)] == seen)
                    continue;  // same set as a tile already tried
                State child = turned;
                FloodMarked(child, to, reach, seen);
                Settle(child, to, reach);
                if (!visit(child, t, x))
                    return;
            }
        }
    }

    uint64_t Key(const State& s) const
    {
        // The set is named by its lowest slot, so standing anywhere in it is one state.
        uint64_t h = Mix(0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(s.lowest));
        const uint8_t* p = s.codes.data();
        int i = 0;
        for (; i + 8 <= slots; i += 8) {
            uint64_t w = 0;
            std::memcpy(&w, p + i, 8);
            h = Mix(h ^ w) + 0x632BE59BD9B4E019ULL;
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, static_cast<size_t>(slots - i));
        return Mix(h ^ tail ^ (static_cast<uint64_t>(s.starsLeft) << 56));
    }

    // The astronaut's set from `slot`.
    void Flood(const State& s, int slot, std::vector<int>& out)
    {
        FloodMarked(s, slot, out, ++epoch);
    }

private:
    CubeGeometry geometry;
    int slots = 0;
    State root;
    uint8_t rotated[4][128]{};
    std::vector<uint32_t> mark;
    uint32_t epoch = 0;

    bool Walkable(const State& s, int slot) const
    {
        const uint8_t c = s.codes[static_cast<size_t>(slot)];
        return (c & roadBit) != 0 && ((c & shipBit) == 0 || s.starsLeft == 0);
    }
    bool Joined(const State& s, int slot, int side) const
    {
        const SlotNeighbour& n = geometry.Neighbour(slot, side);
        return (s.codes[static_cast<size_t>(slot)] & SideBit(side)) != 0 &&
               (s.codes[static_cast<size_t>(n.slot)] & SideBit(n.backSide)) != 0 && Walkable(s, n.slot);
    }

    // Every target (moved by the twist) has at least one open, joined side; the ship counts as
    // open, as it will be once the last star is collected.
    bool AllJoinSomething(const State& turned, const TwistMap& m, const std::vector<int>& targets) const
    {
        State open = turned;
        open.starsLeft = 0;
        for (int target : targets) {
            const int slot = m.destination[static_cast<size_t>(target)];
            const bool isShip = (turned.codes[static_cast<size_t>(slot)] & shipBit) != 0;
            const State& view = isShip ? open : turned;
            bool joined = false;
            for (int side = 0; side < 4 && !joined; ++side)
                joined = Joined(view, slot, side);
            if (!joined)
                return false;
        }
        return true;
    }

    void Turn(const State& from, int twist, State& out) const
    {
        const TwistMap& m = geometry.Twists()[static_cast<size_t>(twist)];
        for (int s : m.moved) {
            const auto i = static_cast<size_t>(s);
            out.codes[static_cast<size_t>(m.destination[i])] = rotated[m.quarter[i]][from.codes[i] & 127];
        }
    }

    void FloodMarked(const State& s, int slot, std::vector<int>& out, uint32_t stamp)
    {
        out.clear();
        if (!Walkable(s, slot))
            return;
        mark[static_cast<size_t>(slot)] = stamp;
        out.push_back(slot);
        for (size_t k = 0; k < out.size(); ++k)
            for (int side = 0; side < 4; ++side) {
                if (!Joined(s, out[k], side))
                    continue;
                const int next = geometry.Neighbour(out[k], side).slot;
                if (mark[static_cast<size_t>(next)] != stamp) {
                    mark[static_cast<size_t>(next)] = stamp;
                    out.push_back(next);
                }
            }
    }

    // The astronaut has arrived on `slot`: collect the stars of its set, and see if it wins.
    void Arrive(State& s, int slot)
    {
        std::vector<int> reach;
        Flood(s, slot, reach);
        Settle(s, slot, reach);
    }

    void Settle(State& s, int slot, const std::vector<int>& reach)
    {
        s.astronaut = static_cast<uint8_t>(slot);
        int lowest = slot;
        for (int r : reach)
            lowest = std::min(lowest, r);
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
            // The ship's tile has just opened: it joins any road of the set that meets it.
            if (!wasOpen)
                for (int side = 0; side < 4; ++side) {
                    const int n = geometry.Neighbour(r, side).slot;
                    if ((s.codes[static_cast<size_t>(n)] & shipBit) != 0 && Joined(s, r, side))
                        s.won = true;
                }
        }
    }
};

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Turns (twist, stand) steps into the file's actions: walks to each star of the set (a star
// counts when the astronaut walks onto its tile), to where it must stand, then the swipe.
LevelSolution Actions(const LevelFile& level, const std::vector<std::pair<int, int>>& steps, bool optimal)
{
    LevelSolution solution;
    solution.optimal = optimal;
    Roads roads(level);
    const CubeGeometry& g = roads.Geometry();
    // The default camera shows front, up and right; a tile elsewhere is turned into view first,
    // and the planet turned back before the next action on a default face.
    bool turned = false;
    auto view = [&](const TileRef& t) {
        const bool hidden = t.face == CubeFace::Back || t.face == CubeFace::Left || t.face == CubeFace::Down;
        if (hidden || turned)
            solution.actions.push_back({SolutionActionKind::TurnTo, hidden ? t : TileRef{CubeFace::Front, g.Half(), g.Half()}, {}});
        turned = hidden;
    };
    // A tutorial that opens by teaching the drag takes no other gesture first: turn the planet
    // toward the first star (or the ship) before anything else.
    if (!level.tutorial.empty() && level.tutorial[0].inputType == TutorialInput::Move) {
        const TileRef target = level.stars.empty() ? level.ship.at : level.stars[0].at;
        solution.actions.push_back({SolutionActionKind::TurnTo, target, {}});
        turned = target.face == CubeFace::Back || target.face == CubeFace::Left || target.face == CubeFace::Down;
    }
    auto walk = [&](int slot) {
        if (slot == roads.AstronautSlot())
            return;
        Roads trial = roads;
        if (!trial.WalkTo(slot))
            return;
        view(g.Slot(slot).ref);
        roads.WalkTo(slot);
        solution.actions.push_back({SolutionActionKind::Walk, g.Slot(slot).ref, {}});
    };
    auto collect = [&]() {
        bool more = true;
        while (more && !roads.Won()) {
            more = false;
            for (int s : roads.Reachable(roads.AstronautSlot()))
                if (roads.StarAt(s)) {
                    walk(s);
                    more = true;
                    break;
                }
        }
    };
    for (const auto& [twist, stand] : steps) {
        collect();
        walk(stand);
        const Twist& t = g.Twists()[static_cast<size_t>(twist)].twist;
        const auto swipe = g.SwipeFor(t);
        view(swipe.first);
        solution.actions.push_back({SolutionActionKind::Twist, swipe.first, swipe.second});
        roads.Apply(t);
        solution.twists += 1;
    }
    collect();
    if (roads.ShipSlot() >= 0)
        walk(roads.ShipSlot());
    return solution;
}

// A quick search that keeps the most promising states of each depth; any winner it finds is a
// valid solution (not necessarily the shortest).
std::optional<std::vector<std::pair<int, int>>> Beam(Space& space, int width, int maxDepth, double seconds)
{
    struct Entry {
        State state;
        std::vector<std::pair<int, int>> steps;
    };
    const auto start = Clock::now();
    std::vector<Entry> layer{{space.Root(), {}}};
    std::unordered_set<uint64_t> seen{space.Key(space.Root())};
    for (int depth = 0; depth < maxDepth && !layer.empty(); ++depth) {
        std::vector<std::pair<long long, Entry>> next;
        std::optional<std::vector<std::pair<int, int>>> winner;
        for (const Entry& e : layer) {
            space.Expand(e.state, [&](const State& child, int t, int stand) {
                auto steps = e.steps;
                steps.push_back({t, stand});
                if (child.won) {
                    winner = steps;
                    return false;
                }
                if (!seen.insert(space.Key(child)).second)
                    return true;
                // Fewer stars left first, then a larger set of tiles to stand on.
                const long long score = static_cast<long long>(child.starsLeft) * 1000 - child.setSize;
                next.push_back({score, Entry{child, std::move(steps)}});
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

} // namespace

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
        s << "best found: " << solution.twists << " twist(s), not proven optimal; lower bound " << lowerBound
          << " proven";
    else
        s << "no solution found; lower bound " << lowerBound << " proven";
    s << " (" << checked << " sequences' ends checked, " << states << " states kept, " << seconds << " s";
    if (!stopReason.empty())
        s << "; stopped: " << stopReason;
    s << ")";
    return s.str();
}

SolverResult Solver::Solve(const LevelFile& level, const SolverLimits& limits)
{
    SolverResult result;
    const auto start = Clock::now();
    if (level.size != 3 && level.size != 5) {
        result.error = "the solver works on 3×3×3 and 5×5×5 cubes only";
        return result;
    }
    for (const auto& d : level.devices) {
        const DeviceTypeSpec* spec = DeviceSchema::Find(d.type);
        if (spec && !spec->solverModels) {
            result.error = "the solver does not model " + d.type + " devices yet";
            return result;
        }
    }
    Space space(level);
    if (space.Root().won) {
        result.found = result.optimal = true;
        result.solution = Actions(level, {}, true);
        result.states = 1;
        return result;
    }

    // A quick beam search first. Its solution bounds the exact search from above: the layers at
    // and beyond that length (by far the largest) are never built, and the search ends as soon as
    // every shorter sequence has been ruled out.
    const auto upper = Beam(space, 2000, 40, std::min(10.0, limits.seconds / 4));
    const int bound = upper ? static_cast<int>(upper->size()) : 1 << 30;

    std::vector<Node> nodes{Node{}};
    KeySet seen(1 << 16);
    seen.Insert(space.Key(space.Root()));
    size_t layerBegin = 0, layerEnd = 1;
    std::optional<std::vector<std::pair<int, int>>> winner;
    bool upperIsOptimal = false;
    result.lowerBound = 1;

    // Rebuilds a node's state from the root; siblings share their parent, so it is cached.
    uint32_t cachedId = 0;
    State cached = space.Root();
    auto stateOf = [&](uint32_t id) {
        if (id == 0)
            return space.Root();
        const uint32_t parent = nodes[id].parent;
        if (parent != cachedId) {
            std::vector<uint32_t> chain;
            for (uint32_t k = parent; k != 0; k = nodes[k].parent)
                chain.push_back(k);
            cached = space.Root();
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                cached = space.Step(cached, nodes[*it].twist, nodes[*it].stand);
            cachedId = parent;
        }
        return space.Step(cached, nodes[id].twist, nodes[id].stand);
    };
    auto pathTo = [&](uint32_t id) {
        std::vector<std::pair<int, int>> steps;
        for (uint32_t k = id; k != 0; k = nodes[k].parent)
            steps.push_back({nodes[k].twist, nodes[k].stand});
        std::reverse(steps.begin(), steps.end());
        return steps;
    };

    for (int depth = 0; !winner && result.stopReason.empty(); ++depth) {
        // Expanding this layer checks sequences of depth + 1 twists.
        if (depth + 1 >= bound) {
            upperIsOptimal = true;
            break;
        }
        if (static_cast<long long>(nodes.size()) > limits.nodes) {
            result.stopReason = "state limit";
            break;
        }
        // Children are kept only if they may be expanded later (below the bound).
        const bool keep = depth + 2 < bound;
        long long expanded = 0;
        for (size_t i = layerBegin; i < layerEnd && !winner; ++i) {
            const State s = stateOf(static_cast<uint32_t>(i));
            space.Expand(s, [&](const State& child, int t, int stand) {
                if (child.won) {
                    auto steps = pathTo(static_cast<uint32_t>(i));
                    steps.push_back({t, stand});
                    winner = steps;
                    return false;
                }
                ++result.checked;
                if (keep && seen.Insert(space.Key(child)))
                    nodes.push_back(Node{static_cast<uint32_t>(i), static_cast<uint8_t>(t), static_cast<uint8_t>(stand)});
                return true;
            }, !keep);
            if ((++expanded & 255) == 0) {
                if (Since(start) > limits.seconds)
                    result.stopReason = "time limit";
                else if (static_cast<long long>(nodes.size()) > limits.nodes)
                    result.stopReason = "state limit";
                if (!result.stopReason.empty())
                    break;
            }
        }
        if (winner) {
            result.lowerBound = depth + 1;
            break;
        }
        if (!result.stopReason.empty())
            break;  // this layer was cut short: its children are not all checked
        result.lowerBound = depth + 2;
        layerBegin = layerEnd;
        layerEnd = nodes.size();
        if (keep && layerBegin == layerEnd) {
            result.unsolvable = true;
            result.lowerBound = 0;
            break;
        }
    }
    result.states = static_cast<long long>(seen.Size());
    if (winner) {
        result.found = result.optimal = true;
        result.solution = Actions(level, *winner, true);
    } else if (upper && !result.unsolvable) {
        result.found = true;
        result.optimal = upperIsOptimal || bound <= result.lowerBound;
        if (result.optimal)
            result.lowerBound = bound;
        result.solution = Actions(level, *upper, result.optimal);
    }
    result.seconds = Since(start);
    // The actions are made by the road model; check them there, so a fault in the solver's own
    // state never reaches a level file.
    if (result.found) {
        const SolutionPlay play = Roads::Play(level, result.solution.actions);
        if (!play.won) {
            result.error = "internal fault: the solution found does not replay (" + play.failure + ")";
            result.found = false;
        }
    }
    return result;
}
