// Drafting levels: a road laid on the solved cube, scrambled, proven by the solver.
#include "levels/LevelMaker.h"

#include "levels/CubeGeometry.h"
#include "levels/LavaRules.h"
#include "levels/LevelValidator.h"
#include "levels/Roads.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

// The shape and turn whose openings are exactly `bits` (in the slot's frame at the start).
bool ShapeFor(int bits, RoadShape& shape, int& turn)
{
    // Shapes are tried in this order and turns from 0 up, and the first exact match wins. A
    // straight looks the same after half a turn, so it gets the lower of its two turns. On no
    // match, shape and turn stay as the caller set them.
    for (RoadShape s : {RoadShape::S, RoadShape::C, RoadShape::D, RoadShape::T, RoadShape::X})
        for (int t = 0; t < 4; ++t)
            if (ShapeOpenings(s, t) == bits) {
                shape = s;
                turn = t;
                return true;
            }
    return false;
}

// The solved layout: the route's roads joined end to end, stars and devices on it, strays beside.
LevelFile Layout(const LevelRecipe& r, const CubeGeometry& g, const std::vector<int>& route, std::mt19937& rng)
{
    LevelFile level;
    level.id = r.id;
    // The hundreds of the id are the planet: 203 gives 2.
    level.planet = r.id / 100;
    level.theme = r.theme;
    level.size = r.size;
    std::set<int> onRoute(route.begin(), route.end());
    LevelMaker::LayRoad(level, g, route);
    std::vector<int> others;
    for (int s = 0; s < g.SlotCount(); ++s)
        if (onRoute.count(s) == 0)
            others.push_back(s);
    // This one shuffled order serves the strays, the volcanoes and the props in turn, each taking
    // slots from its front.
    std::shuffle(others.begin(), others.end(), rng);
    const int ship = route.back();
    int flag = -1;
    // The flag takes the first side of the ship that the route leaves free. When all four sides
    // are on the route it falls back to side 0 and stands on a road.
    for (int side = 0; side < 4 && flag < 0; ++side)
        if (onRoute.count(g.Neighbour(ship, side).slot) == 0)
            flag = g.Neighbour(ship, side).slot;
    if (flag < 0)
        flag = g.Neighbour(ship, 0).slot;
    int strays = 0;
    for (int s : others) {
        if (strays >= r.strays)
            break;
        // The flag's slot is passed over here and in the two loops below, so nothing is put on it.
        if (s == flag)
            continue;
        LevelTile tile;
        tile.at = g.Slot(s).ref;
        // The cast needs the five shapes to have the values 0 to 4. Shape and turn are random, so
        // a stray may happen to join the road.
        tile.shape = static_cast<RoadShape>(rng() % 5);
        tile.turn = static_cast<int>(rng() % 4);
        level.tiles.push_back(tile);
        ++strays;
    }
    level.astronaut = g.Slot(route.front()).ref;
    level.ship = {g.Slot(ship).ref, g.Slot(flag).ref};
    // Stars, ice and avalanches on the road's inner tiles, each tile at most one of them apart
    // from a star, which may lie on ice.
    std::vector<int> inner(route.begin() + 1, route.end() - 1);
    // The astronaut's and the ship's tiles are left out of inner. A route of two tiles leaves it
    // empty, and then no star is placed.
    std::shuffle(inner.begin(), inner.end(), rng);
    size_t k = 0;
    for (int i = 0; i < r.stars && k < inner.size(); ++i)
        level.stars.push_back({g.Slot(inner[k++]).ref, StarKind::Low});
    // Devices draw from all inner tiles again, in an order of their own, so a star's tile can also
    // get one. The counter d is shared by ice, avalanches and asteroids, which keeps them off each
    // other's tiles.
    std::vector<int> deviceTiles(inner.begin(), inner.end());
    std::shuffle(deviceTiles.begin(), deviceTiles.end(), rng);
    size_t d = 0;
    auto device = [&](const char* type, int slot) {
        LevelDevice dev;
        dev.type = type;
        dev.fields["tile"] = g.Slot(slot).ref;
        level.devices.push_back(dev);
    };
    for (int i = 0; i < r.ice && d < deviceTiles.size(); ++i)
        device("iceTile", deviceTiles[d++]);
    for (int i = 0; i < r.avalanches; ++i) {
        // The first avalanche has an even chance of lying under the astronaut, which uses up no
        // inner tile. Once the inner tiles run out, further devices are dropped without notice, so
        // a short road may carry fewer than asked.
        if (i == 0 && rng() % 2 == 0)
            device("avalanche", route.front());
        else if (d < deviceTiles.size())
            device("avalanche", deviceTiles[d++]);
    }
    for (int i = 0; i < r.asteroids && d < deviceTiles.size(); ++i)
        device("asteroidTile", deviceTiles[d++]);
    // Volcanoes on bare tiles within reach of the road's lava (the tiles around them on a face).
    for (int i = 0, placed = 0; placed < r.volcanoes && i < static_cast<int>(others.size()); ++i) {
        const int s = others[static_cast<size_t>(i)];
        bool besideRoad = false;
        for (int f : LavaRules::FloodedBy(g, s))
            besideRoad = besideRoad || onRoute.count(f) > 0;
        // FindTile sees the road and the strays laid above, so both must be in level.tiles before
        // this test for bare ground.
        if (level.FindTile(g.Slot(s).ref) != nullptr || s == flag || !besideRoad)
            continue;
        device("volcano", s);
        ++placed;
    }
    for (int i = 0, placed = 0; placed < r.props && i < static_cast<int>(others.size()); ++i) {
        const int s = others[static_cast<size_t>(i)];
        if (level.FindTile(g.Slot(s).ref) != nullptr || s == flag)
            continue;
        LevelDevice dev;
        dev.type = "props";
        dev.fields["tile"] = g.Slot(s).ref;
        dev.fields["addNothing"] = false;
        dev.fields["nothing"] = 1;
        level.devices.push_back(dev);
        ++placed;
    }
    return level;
}

}  // namespace

std::optional<LevelFile> LevelMaker::StartFrom(const std::string& file, int id)
{
    LevelCheck check = LevelValidator::CheckFile(file);
    if (!check.level)
        return std::nullopt;
    LevelFile base = *check.level;
    base.id = id;
    base.planet = id / 100;
    // The old solution and challenges belong to the layout before the new scramble. Prove and
    // Challenges supply fresh ones later.
    base.solution.reset();
    base.challenges.clear();
    return base;
}

std::vector<int> LevelMaker::RandomRoute(const CubeGeometry& g, int length, std::mt19937& rng, const std::set<int>& taken,
                                         bool apart)
{
    // Only slots in taken count here. The walk's own tiles are not among them, so even with apart
    // a route may run beside itself.
    auto free = [&](int s) {
        if (taken.count(s) != 0)
            return false;
        if (apart)
            for (int side = 0; side < 4; ++side)
                if (taken.count(g.Neighbour(s, side).slot) != 0)
                    return false;
        return true;
    };
    // The walk never backtracks: one that gets stuck is thrown away whole and a new one starts
    // from another random slot, up to 300 times. The length must be at least 1, since a walk
    // begins with one slot.
    for (int tries = 0; tries < 300; ++tries) {
        const int first = static_cast<int>(rng() % static_cast<unsigned>(g.SlotCount()));
        if (!free(first))
            continue;
        std::vector<int> route{first};
        std::set<int> used{first};
        while (static_cast<int>(route.size()) < length) {
            std::vector<int> next;
            for (int side = 0; side < 4; ++side) {
                const int n = g.Neighbour(route.back(), side).slot;
                if (used.count(n) == 0 && free(n))
                    next.push_back(n);
            }
            if (next.empty())
                break;
            const int pick = next[rng() % next.size()];
            route.push_back(pick);
            used.insert(pick);
        }
        if (static_cast<int>(route.size()) == length)
            return route;
    }
    return {};
}

void LevelMaker::LayRoad(LevelFile& level, const CubeGeometry& g, const std::vector<int>& route)
{
    for (size_t i = 0; i < route.size(); ++i) {
        // Each tile opens toward the tile before it and the tile after it. The two ends get one
        // opening and become dead ends; an inner tile gets two, a straight when they are opposite
        // and a corner otherwise. Slots next to each other in the route must be neighbours on the
        // cube.
        int bits = 0;
        if (i > 0)
            bits |= SideBit(g.SideToward(route[i], route[i - 1]));
        if (i + 1 < route.size())
            bits |= SideBit(g.SideToward(route[i], route[i + 1]));
        if (bits == 0)
            bits = SideBit(0);
        LevelTile tile;
        tile.at = g.Slot(route[i]).ref;
        RoadShape shape = RoadShape::D;
        int turn = 0;
        ShapeFor(bits, shape, turn);
        tile.shape = shape;
        tile.turn = turn;
        level.tiles.push_back(tile);
    }
}

LevelFile LevelMaker::Scramble(const LevelFile& solved, const CubeGeometry& g, int twists, std::mt19937& rng)
{
    Roads scrambled(solved);
    // Twists are drawn independently, so one may undo another and the result can lie fewer than
    // `twists` from solved. That is why the par comes from the solver and not from this count.
    for (int i = 0; i < twists; ++i)
        scrambled.Apply(g.Twists()[rng() % g.Twists().size()].twist);
    LevelFile level = scrambled.Snapshot(solved);
    // The first bare neighbour of the ship, or its last neighbour when every one has a road.
    const int shipSlot = g.SlotOf(level.ship.at);
    for (int side = 0; side < 4; ++side) {
        const int n = g.Neighbour(shipSlot, side).slot;
        const LevelTile* t = level.FindTile(g.Slot(n).ref);
        level.ship.flag = g.Slot(n).ref;
        if (t == nullptr || !t->shape)
            break;
    }
    return level;
}

int LevelMaker::ProvenPar(const LevelFile& level, double seconds, SolverResult* out)
{
    SolverLimits limits;
    limits.seconds = seconds;
    const SolverResult result = Solver::Solve(level, limits);
    // The result is handed out even when nothing was proven, because Prove builds its failure text
    // from it.
    if (out != nullptr)
        *out = result;
    // A solution found but not proven shortest gives -1 too, the same as none found.
    return result.found && result.optimal ? result.solution.twists : -1;
}

std::optional<SolutionPlay> LevelMaker::Prove(LevelFile& level, int par, double seconds, std::string* why)
{
    auto fail = [&](const std::string& reason) -> std::optional<SolutionPlay> {
        if (why != nullptr)
            *why = reason;
        return std::nullopt;
    };
    // Validation comes before the solver, which may use up its whole time limit, and only the
    // first issue is reported.
    const std::vector<LevelIssue> issues = LevelValidator::Validate(level);
    if (!issues.empty())
        return fail(FormatLevelIssue("draft", issues[0]));
    SolverResult result;
    // The par must match exactly, so a draft that turns out easier is refused like one that is
    // harder or unproven.
    if (ProvenPar(level, seconds, &result) != par)
        return fail(result.Summary());
    // The solution is stored before the replay, so after a failed replay the level still carries
    // it. A caller should drop the level when none is returned, as Make does.
    level.solution = result.solution;
    SolutionPlay play = Roads::Play(level, level.solution->actions);
    if (!play.won)
        return fail("the solution does not replay: " + play.failure);
    return play;
}

std::vector<LevelChallenge> LevelMaker::Challenges(const LevelFile& level, int crackedIce, bool hardest)
{
    const int par = level.solution ? level.solution->twists : 0;
    std::vector<LevelChallenge> out;
    // Par 3 gives at most 4 twists for 16 experience; par 6 gives 8 for 22.
    out.push_back({"MaxTwists", par + (par >= 6 ? 2 : 1), 10 + 2 * par});
    // The hardest level asks for the optimum itself; the time is the challenge it gives up (a
    // level shows three at most).
    if (hardest)
        out.push_back({"EqualTwists", par, 20});
    else
        out.push_back({"MaxTime", std::max(30, 20 * par), 10 + par});
    bool ice = false;
    for (const auto& d : level.devices)
        ice = ice || d.type == "iceTile";
    // The third place goes to ice the solution really cracks. Otherwise the hardest level gets its
    // time challenge back here, and any other level stays at two.
    if (ice && crackedIce > 0)
        out.push_back({"CrackedIceTiles", crackedIce, 12});
    else if (hardest)
        out.push_back({"MaxTime", std::max(30, 20 * par), 10 + par});
    return out;
}

std::optional<LevelDraft> LevelMaker::Make(const LevelRecipe& r)
{
    // One generator runs through all attempts, so each attempt depends on the draws before it.
    std::mt19937 rng(r.seed);
    const CubeGeometry g(r.size);
    std::optional<LevelFile> base;
    if (!r.from.empty()) {
        // The file is read once, outside the loop, since trying again would not help. The recipe's
        // size must be that of the file's cube, because g is built from it.
        base = StartFrom(r.from, r.id);
        if (!base)
            return std::nullopt;
    }
    for (int attempt = 1; attempt <= r.attempts; ++attempt) {
        const std::vector<int> route = base ? std::vector<int>{} : RandomRoute(g, r.roadLength, rng);
        if (!base && route.empty())
            continue;
        const LevelFile solved = base ? *base : Layout(r, g, route, rng);
        // A fresh layout gets 1 to 3 twists more than the par, as random twists can cancel: par 3
        // is scrambled by 4 to 6. A level taken from a file already has its own scramble and gets
        // 1 to 3 on top.
        const int scramble = base ? 1 + static_cast<int>(rng() % 3) : r.par + 1 + static_cast<int>(rng() % 3);
        LevelFile level = Scramble(solved, g, scramble, rng);
        const std::optional<SolutionPlay> proven = Prove(level, r.par, r.secondsPerAttempt);
        if (!proven)
            continue;
        const SolutionPlay& play = *proven;
        // Props are not counted, and the bare copy below keeps them, so both solves differ only in
        // the devices that affect play.
        const bool hasDevices = r.ice + r.avalanches + r.asteroids + r.volcanoes > 0;
        if (r.ice > 0 && play.crackedIce == 0)
            continue;  // the ice is never met on the way
        LevelDraft draft;
        draft.attempts = attempt;
        if (hasDevices) {
            LevelFile bare = level;
            bare.devices.erase(
                std::remove_if(bare.devices.begin(), bare.devices.end(), [](const LevelDevice& d) { return d.type != "props"; }),
                bare.devices.end());
            draft.parWithoutDevices = ProvenPar(bare, r.secondsPerAttempt);
            // For par 4, a bare par of 3 keeps the draft and a bare par of 4 rejects it, as the
            // devices then cost no twist.
            if (r.devicesMustMatter && draft.parWithoutDevices >= r.par)
                continue;
        }
        // This needs the solution Prove stored in the level, since the par is read from there.
        level.challenges = Challenges(level, play.crackedIce, false);
        draft.level = level;
        // Prove validated the level before it had a solution and challenges, so it is checked
        // again with both.
        if (!LevelValidator::Validate(draft.level).empty())
            continue;
        return draft;
    }
    return std::nullopt;
}
