// The Lava planet's rules of the road: volcano floods, random lava groups.
#include "levels/LavaRules.h"

#include "levels/LevelParser.h"
#include "levels/Roads.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace LavaRules {
namespace {

// Works out which tiles an eruption floods and which tiles of a random group can sink, and checks
// level files against both kinds of device. Field and Group read the device data; Faults looks at
// the layout alone, while SolutionDependsOnGroups replays the stored solution on two road models
// at once, one with the group tiles closed and one built from AllLowered. Both models must receive
// the same twists and walks, or their positions stop being comparable. The checks return their
// findings as pairs of a place in the file and a message, and SolverRefusal returns a single text.
template <typename T>
const T* Field(const LevelDevice& d, const char* name)
{
    const DeviceValue* v = d.Find(name);
    return v != nullptr ? std::get_if<T>(v) : nullptr;
}

// A missing field, or one of another type, gives an empty group.
std::vector<TileRef> Group(const LevelDevice& d)
{
    const auto* group = Field<std::vector<TileRef>>(d, "group");
    return group != nullptr ? *group : std::vector<TileRef>{};
}

// Walking distances over the joined tiles, with the navigation's costs (Roads.cpp): a step on a
// face costs one tile, a step across a cube edge a little less.
std::vector<double> Distances(const Roads& roads, int source)
{
    const CubeGeometry& g = roads.Geometry();
    const double edgeStep = 0.6 + 0.2 * std::sqrt(2.0);
    std::vector<double> dist(static_cast<size_t>(g.SlotCount()), std::numeric_limits<double>::infinity());
    std::vector<bool> done(dist.size(), false);
    dist[static_cast<size_t>(source)] = 0.0;
    for (;;) {
        // Dijkstra's search with a plain scan for the nearest open slot. Slots still at infinity
        // are never picked, so the loop ends once all reachable ones are done and the others stay
        // infinite.
        int u = -1;
        for (int s = 0; s < g.SlotCount(); ++s)
            if (!done[static_cast<size_t>(s)] && std::isfinite(dist[static_cast<size_t>(s)]) &&
                (u < 0 || dist[static_cast<size_t>(s)] < dist[static_cast<size_t>(u)]))
                u = s;
        if (u < 0)
            return dist;
        done[static_cast<size_t>(u)] = true;
        for (int side = 0; side < 4; ++side) {
            if (!roads.Joined(u, side))
                continue;
            const SlotNeighbour& n = g.Neighbour(u, side);
            dist[static_cast<size_t>(n.slot)] =
                std::min(dist[static_cast<size_t>(n.slot)], dist[static_cast<size_t>(u)] + (n.acrossEdge ? edgeStep : 1.0));
        }
    }
}

}  // namespace

// The face is kept and only row and column vary, so lava never spills over a cube edge. A volcano
// at row 0, column 0 floods three tiles: (0,1), (1,0) and (1,1). Its own slot is not in the
// result.
std::vector<int> FloodedBy(const CubeGeometry& geometry, int slot)
{
    std::vector<int> out;
    const TileRef at = geometry.Slot(slot).ref;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const TileRef n{at.face, at.row + dr, at.col + dc};
            if ((dr != 0 || dc != 0) && geometry.OnCube(n))
                out.push_back(geometry.SlotOf(n));
        }
    return out;
}

// Runs every possible draw of the shuffle: 2 counts x 3 x 2 swap choices make 12 runs, and the set
// reduces them to 8 patterns. Lowering just tiles 0 and 1, or just 0, 1 and 2, never comes out.
std::vector<std::array<bool, 4>> GroupPatterns()
{
    std::set<std::array<bool, 4>> found;
    for (int k = 2; k <= 3; ++k)
        for (int j3 = 0; j3 < 3; ++j3)
            for (int j2 = 0; j2 < 2; ++j2) {
                std::array<bool, 4> p{};
                for (int i = 0; i < k; ++i)
                    p[static_cast<size_t>(i)] = true;
                // Each swap partner has a lower index than the entry, which makes the shuffle one
                // single cycle. With k = 2 and j3 = j2 = 0, 1100 becomes 0101, stays so in the
                // second swap and ends as 1001: tiles 0 and 3 are lowered.
                std::swap(p[3], p[static_cast<size_t>(j3)]);
                std::swap(p[2], p[static_cast<size_t>(j2)]);
                std::swap(p[1], p[0]);
                found.insert(p);
            }
    return {found.begin(), found.end()};
}

// Only the devices go; the tile list keeps its roads, which is what leaves them open.
LevelFile AllLowered(const LevelFile& level)
{
    LevelFile out = level;
    out.devices.erase(
        std::remove_if(out.devices.begin(), out.devices.end(), [](const LevelDevice& d) { return d.type == "randomLava"; }),
        out.devices.end());
    return out;
}

std::vector<std::pair<std::string, std::string>> Faults(const LevelFile& level)
{
    std::vector<std::pair<std::string, std::string>> faults;
    std::set<TileRef> grouped;
    for (size_t i = 0; i < level.devices.size(); ++i) {
        const LevelDevice& d = level.devices[i];
        if (d.type != "randomLava")
            continue;
        const std::string p = "devices[" + std::to_string(i) + "]";
        const std::vector<TileRef> group = Group(d);
        if (std::find(group.begin(), group.end(), d.Tile()) == group.end())
            faults.push_back({p + ".tile", "the group's home tile " + TileRefText(d.Tile()) + " must be one of its four tiles"});
        for (const TileRef& t : group) {
            // Later checks overwrite earlier ones, so a tile gets at most one fault per visit,
            // with the last reason found.
            std::string why;
            if (t == level.astronaut)
                why = "the astronaut starts there";
            else if (t == level.ship.at || t == level.ship.flag)
                why = "the ship or its flag stands there";
            for (const auto& star : level.stars)
                if (star.at == t)
                    why = "a star waits there";
            for (const auto& other : level.devices)
                if (&other != &d && other.type != "props" && other.Tile() == t)
                    why = "a " + other.type + " stands there";
            // The set spans all groups and the insert must run for every tile, even one that
            // already has a reason, so that a later group sees it.
            if (!grouped.insert(t).second)
                why = "it is in another group too";
            if (!why.empty())
                faults.push_back({p + ".group", TileRefText(t) + " sinks and rises at random, so nothing may need it: " + why});
        }
    }
    return faults;
}

std::vector<std::pair<std::string, std::string>> SolutionDependsOnGroups(const LevelFile& level)
{
    std::vector<std::pair<std::string, std::string>> faults;
    // AllLowered removes only random groups, so an equal device count means there are none.
    if (!level.solution || AllLowered(level).devices.size() == level.devices.size())
        return faults;
    Roads raised(level);  // the model's reading: every group tile closed
    const LevelFile lowered = AllLowered(level);
    Roads open(lowered);
    const CubeGeometry& g = raised.Geometry();
    std::set<int> groupTiles;
    for (const auto& d : level.devices)
        if (d.type == "randomLava")
            for (const TileRef& t : Group(d))
                groupTiles.insert(g.SlotOf(t));  // tile ids are the slots they start on
    const auto& actions = level.solution->actions;
    for (size_t i = 0; i < actions.size() && !raised.Won() && !raised.Dead(); ++i) {
        const SolutionAction& a = actions[i];
        if (a.kind == SolutionActionKind::Twist) {
            if (auto twist = g.TwistFromSwipe(a.tile, a.to)) {
                raised.Apply(*twist);
                open.Apply(*twist);
            }
            continue;
        }
        if (a.kind != SolutionActionKind::Walk || g.SlotOf(a.tile) < 0)
            continue;
        const int from = open.AstronautSlot();
        const int to = g.SlotOf(a.tile);
        // A tap on the astronaut's own tile, or on one that cannot be walked to even with the
        // groups lowered, has no road to compare.
        if (from != to && open.Walkable(to)) {
            const std::vector<double> there = Distances(open, from);
            const std::vector<double> back = Distances(open, to);
            const double total = there[static_cast<size_t>(to)];
            for (int tile : groupTiles) {
                // Twists move the group's tiles, so each id is turned into its present slot.
                const auto s = static_cast<size_t>(open.SlotOfTile(tile));
                // A tile lies on some shortest road when its distances to both ends add up to the
                // total: 1 + 2 on a walk of 3 is reported, 2 + 2 is not. Equally short roads count
                // too, since either might be taken. The tolerance absorbs rounding from the edge
                // steps.
                if (std::isfinite(total) && std::fabs(there[s] + back[s] - total) < 1e-4) {
                    faults.push_back({"solution.actions[" + std::to_string(i) + "]",
                                      "the walk to " + TileRefText(a.tile) + " could go over the random lava tile on " +
                                          TileRefText(g.Slot(static_cast<int>(s)).ref) +
                                          " when it is lowered: the level must not depend on the group"});
                    // Stops at the first such walk, because the two models may stand in different
                    // places afterwards.
                    return faults;
                }
            }
        }
        raised.Walk(to);
        open.Walk(to);
    }
    return faults;
}

// A tile that is listed without a shape counts as bare ground, just like an unlisted one. The
// first volcano on a road decides the answer.
std::string SolverRefusal(const LevelFile& level)
{
    const CubeGeometry g(level.size);
    for (const auto& d : level.devices) {
        if (d.type != "volcano")
            continue;
        const LevelTile* tile = level.FindTile(d.Tile());
        if (tile != nullptr && tile->shape)
            return "the solver models volcanoes on tiles without a road only (the one on " + TileRefText(d.Tile()) +
                   " has a road)";
    }
    return {};
}

}  // namespace LavaRules
