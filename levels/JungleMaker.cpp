// Drafting Jungle levels: the solved layout, the scramble, the proof.
#include "levels/JungleMaker.h"

#include "levels/CubeGeometry.h"
#include "levels/LevelMaker.h"
#include "levels/LevelValidator.h"
#include "levels/LevelWriter.h"
#include "levels/Roads.h"
#include "levels/Solver.h"
#include "platform/storage/FileIO.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

// Sets only the home tile. Defaults from the schema are not filled in here, so the callers add the
// other fields they need.
LevelDevice Device(const char* type, const TileRef& at)
{
    LevelDevice d;
    d.type = type;
    d.fields["tile"] = at;
    return d;
}

// A side of the tile's road frame where its road is closed, for the plant to stand on.
std::string ClosedSide(const LevelTile& tile, std::mt19937& rng)
{
    // The names stand in the order of RoadSide, north 0 to west 3, so a side number indexes them
    // directly.
    static const char* const names[] = {"north", "east", "south", "west"};
    // Openings are taken at turn 0, not at the tile's turn, because a device's side is given in
    // the tile's own road frame and turns with it. A tile without a road counts as closed on all
    // four sides.
    const int open = tile.shape ? ShapeOpenings(*tile.shape, 0) : 0;
    std::vector<int> closed;
    for (int side = 0; side < 4; ++side)
        if ((open & (1 << side)) == 0)
            closed.push_back(side);
    // With all four sides open there is nothing to choose from, and the remainder below would
    // divide by zero, so any side is taken.
    if (closed.empty())
        return names[rng() % 4];
    return names[closed[rng() % closed.size()]];
}

// Builds the level in its solved state: road pieces, strays, astronaut and ship, stars, then
// devices. It returns nothing when a piece finds no route or the ship has no free neighbour. All
// choices draw from rng in a fixed order, so moving or adding a draw changes what a given seed
// produces.
std::optional<LevelFile> Layout(const JungleRecipe& r, const CubeGeometry& g, std::mt19937& rng)
{
    LevelFile level;
    level.id = r.id;
    level.planet = r.id / 100;
    level.theme = "jungle";
    // Must agree with the CubeGeometry that Make passes in, since slots are converted to tiles
    // through it.
    level.size = 3;
    // The whole road in walking order: one piece, or one more for each link (the portal pair
    // first, then the gate pairs), each piece apart from the others so that only its link joins
    // it to the next.
    std::vector<int> route;
    std::set<int> taken;
    std::vector<std::pair<int, int>> portalLinks, gateLinks;  // (end of a piece, start of the next)
    // Two portals or more make just one link; a third portal is placed later on a stray road. With
    // 3 portals and 2 gates there are 3 links and so 4 pieces.
    const int links = (r.portals >= 2 ? 1 : 0) + r.gates;
    int laid = 0;
    for (int piece = 0; piece <= links; ++piece) {
        const int left = links + 1 - piece;
        // Shares what is left of the road evenly among the pieces still to lay. A road of 11 with
        // 2 links gives 11/3 = 3, then 8/2 = 4, then the remaining 4. The minimum of 2 keeps a
        // piece's two ends apart, so a very short recipe can yield a longer road than it asks for.
        const int length = std::max(2, piece == links ? r.roadLength - laid : (r.roadLength - laid) / left);
        std::vector<int> next = LevelMaker::RandomRoute(g, length, rng, taken, piece > 0);
        if (next.empty())
            return std::nullopt;
        taken.insert(next.begin(), next.end());
        LevelMaker::LayRoad(level, g, next);
        // This has to come before the piece is appended: route.back() is still the end of the
        // previous piece. The first link goes to the portals if there are any, the rest to gates.
        if (piece > 0)
            (piece == 1 && r.portals >= 2 ? portalLinks : gateLinks).push_back({route.back(), next.front()});
        route.insert(route.end(), next.begin(), next.end());
        laid += length;
    }
    const int portalA = portalLinks.empty() ? -1 : portalLinks[0].first;
    const int portalB = portalLinks.empty() ? -1 : portalLinks[0].second;
    // Slots that already carry a portal or a gate end; stars and other devices keep off them.
    std::set<int> linkEnds;
    for (const auto& pairs : {portalLinks, gateLinks})
        for (const auto& [from, to] : pairs) {
            linkEnds.insert(from);
            linkEnds.insert(to);
        }
    std::set<int> onRoad(route.begin(), route.end());
    const int ship = route.back();
    // The flag takes the first side of the ship, from north round to west, whose neighbour has no
    // road. That neighbour may lie across a cube edge.
    int flag = -1;
    for (int side = 0; side < 4 && flag < 0; ++side)
        if (onRoad.count(g.Neighbour(ship, side).slot) == 0)
            flag = g.Neighbour(ship, side).slot;
    if (flag < 0)
        return std::nullopt;
    // The flag's slot is left out so that no stray road is laid under it. After the shuffle the
    // first r.strays entries become the strays, which the third portal relies on.
    std::vector<int> others;
    for (int s = 0; s < g.SlotCount(); ++s)
        if (onRoad.count(s) == 0 && s != flag)
            others.push_back(s);
    std::shuffle(others.begin(), others.end(), rng);
    for (int i = 0; i < r.strays && i < static_cast<int>(others.size()); ++i) {
        LevelTile tile;
        tile.at = g.Slot(others[static_cast<size_t>(i)]).ref;
        tile.shape = static_cast<RoadShape>(rng() % 5);
        tile.turn = static_cast<int>(rng() % 4);
        level.tiles.push_back(tile);
    }
    level.astronaut = g.Slot(route.front()).ref;
    level.ship = {g.Slot(ship).ref, g.Slot(flag).ref};
    // The first and last slots are skipped because the astronaut and the ship stand there.
    std::vector<int> inner;
    for (size_t i = 1; i + 1 < route.size(); ++i)
        if (linkEnds.count(route[i]) == 0)
            inner.push_back(route[i]);
    std::shuffle(inner.begin(), inner.end(), rng);
    size_t k = 0;
    for (int i = 0; i < r.stars && k < inner.size(); ++i)
        level.stars.push_back({g.Slot(inner[k++]).ref, StarKind::Low});
    // Devices take tiles of their own (a star may share one with acid or a fly trap).
    std::vector<int> deviceTiles(inner.begin(), inner.end());
    std::shuffle(deviceTiles.begin(), deviceTiles.end(), rng);
    // Next free entry of deviceTiles, shared by all calls of place, so no two devices placed that
    // way land on one tile.
    size_t d = 0;
    if (portalA >= 0) {
        for (int p : {portalA, portalB}) {
            LevelDevice portal = Device("portal", g.Slot(p).ref);
            portal.fields["travelLimit"] = r.travelLimit;
            level.devices.push_back(portal);
        }
        // The extra portal goes on the last stray that has a road, searching backwards. Without
        // strays it is left out.
        if (r.portals >= 3)
            for (size_t i = static_cast<size_t>(std::min<int>(r.strays, static_cast<int>(others.size()))); i-- > 0;) {
                const LevelTile* t = level.FindTile(g.Slot(others[i]).ref);
                if (t != nullptr && t->shape) {
                    LevelDevice portal = Device("portal", t->at);
                    portal.fields["travelLimit"] = r.travelLimit;
                    level.devices.push_back(portal);
                    break;
                }
            }
    }
    // The gate stands at the end of one piece and leads to the start of the next, which matches
    // its one-way travel.
    for (const auto& [a, b] : gateLinks) {
        LevelDevice gate = Device("portalGate", g.Slot(a).ref);
        gate.fields["to"] = g.Slot(b).ref;
        level.devices.push_back(gate);
    }
    // Stops quietly when the tiles run out, so a draft can hold fewer devices than the recipe asks
    // for. The calls below run acid, sand, fly traps, so fly traps go short first.
    auto place = [&](const char* type, int count) {
        for (int i = 0; i < count && d < deviceTiles.size(); ++i) {
            const int slot = deviceTiles[d++];
            LevelDevice dev = Device(type, g.Slot(slot).ref);
            // Wrapped in std::string to compare the text; two char pointers would compare
            // addresses.
            if (std::string(type) == "sand")
                dev.fields["startUp"] = rng() % 2 == 0;
            if (std::string(type) == "flyTrap") {
                dev.fields["side"] = ClosedSide(*level.FindTile(g.Slot(slot).ref), rng);
                dev.fields["timeToBite"] = 1.5;
            }
            level.devices.push_back(dev);
        }
    };
    // The first acid lies under the first star, which must be paid for (a twist costs as much as
    // the acid, so acid that can be gone round rarely is paid).
    if (r.acid > 0 && !level.stars.empty()) {
        const int guard = g.SlotOf(level.stars.front().at);
        if (linkEnds.count(guard) == 0) {
            // Removed first so the tile is not handed out twice, then put back at position d,
            // where the acid call picks it up next. This must happen before any call of place.
            deviceTiles.erase(std::remove(deviceTiles.begin(), deviceTiles.end(), guard), deviceTiles.end());
            deviceTiles.insert(deviceTiles.begin() + static_cast<long>(d), guard);
        }
    }
    place("acidTile", r.acid);
    place("sand", r.sand);
    place("flyTrap", r.flyTraps);
    return level;
}

}  // namespace

// Each attempt scrambles a solved level, has its par proven, then passes the recipe's filters and
// the validator; the first survivor is returned. Nothing is returned when the starting level
// cannot be used, the scramble range is invalid or the attempts run out.
std::optional<JungleDraft> JungleMaker::Make(const JungleRecipe& r)
{
    // One generator serves all attempts, so each continues where the last one stopped instead of
    // repeating it.
    std::mt19937 rng(r.seed);
    const CubeGeometry g(3);
    std::optional<LevelFile> base;
    if (!r.from.empty()) {
        base = LevelMaker::StartFrom(r.from, r.id);
        // The range check also keeps the divisor of the scramble length at 1 or more.
        if (!base || r.scrambleMin < 1 || r.scrambleMax < r.scrambleMin)
            return std::nullopt;
    }
    for (int attempt = 1; attempt <= r.attempts; ++attempt) {
        // With a base, every attempt starts from the same level and only the scramble differs;
        // otherwise each gets a new layout.
        const std::optional<LevelFile> solved = base ? base : Layout(r, g, rng);
        if (!solved)
            continue;
        // Random twists often undo each other: the harder levels take a longer scramble.
        const int scramble =
            base ? r.scrambleMin + static_cast<int>(rng() % static_cast<unsigned>(r.scrambleMax - r.scrambleMin + 1))
                 : r.par + 1 + static_cast<int>(rng() % static_cast<unsigned>(r.par >= 6 ? r.par : 3));
        // A base range of 3 to 5 gives 3 + 0..2 twists. Without a base, par 4 gives 5 to 7 and par
        // 6 gives 7 to 12.
        LevelFile level = LevelMaker::Scramble(*solved, g, scramble, rng);
        std::string why;
        const std::optional<SolutionPlay> proven = LevelMaker::Prove(level, r.par, r.secondsPerAttempt, &why);
        if (!proven) {
            if (r.log != nullptr)
                *r.log << "attempt " << attempt << ": " << why << "\n";
            continue;
        }
        const SolutionPlay& play = *proven;
        int twistActions = 0;
        for (const SolutionAction& a : level.solution->actions)
            twistActions += a.kind == SolutionActionKind::Twist ? 1 : 0;
        JungleDraft draft;
        draft.attempts = attempt;
        // The play counts two portal uses per teleport, so 4 uses are 2 teleports.
        draft.teleports = play.usePortals / 2;
        // The play's twist total includes those charged by acid. Taking away the real twist
        // actions leaves the acid steps: 6 counted with 4 made means 2 paid.
        draft.acidSteps = play.twists - twistActions;
        if (r.mustTeleport && draft.teleports == 0)
            continue;
        if (r.mustPayAcid && draft.acidSteps == 0)
            continue;
        // Solves the level again with no devices and rejects the draft if par stays the same. The
        // stored solution is dropped because it belongs to the level with devices.
        if (r.devicesMustMatter) {
            LevelFile bare = level;
            bare.devices.clear();
            bare.solution.reset();
            draft.parWithoutDevices = LevelMaker::ProvenPar(bare, r.secondsPerAttempt);
            if (draft.parWithoutDevices == r.par)
                continue;
        }
        if (r.gates > 0) {
            // The gates must be needed: without them the level is unsolvable or takes more.
            LevelFile gateless = level;
            std::erase_if(gateless.devices, [](const LevelDevice& d) { return d.type == "portalGate"; });
            gateless.solution.reset();
            SolverResult without;
            draft.parWithoutGates = LevelMaker::ProvenPar(gateless, r.secondsPerAttempt, &without);
            // The draft is rejected only if all three hold. Proof that the gateless level is
            // unsolvable, or a lower bound above par, is enough to keep it.
            if (!without.unsolvable && without.lowerBound <= r.par && draft.parWithoutGates <= r.par) {
                if (r.log != nullptr)
                    *r.log << "attempt " << attempt << ": the gates are not needed (" << without.Summary() << ")\n";
                continue;
            }
        }
        level.challenges = LevelMaker::Challenges(level, 0, r.hardest && draft.teleports == 0);
        if (draft.teleports > 0) {
            // Makes room for the portal challenge: a list of three loses its last entry and ends
            // at three again.
            if (level.challenges.size() >= 3)
                level.challenges.pop_back();
            level.challenges.push_back({"UsePortals", play.usePortals, 12});
        }
        draft.level = level;
        // Runs last, so the challenges just added are checked too.
        if (!LevelValidator::Validate(draft.level).empty()) {
            if (r.log != nullptr)
                *r.log << "attempt " << attempt << ": " << FormatLevelIssue("draft", LevelValidator::Validate(level)[0]) << "\n";
            continue;
        }
        return draft;
    }
    return std::nullopt;
}
