// The level validator's checks, one block per part of the file, in the file's order.
#include "levels/LevelValidator.h"

#include "levels/DeviceSchema.h"
#include "levels/LavaRules.h"
#include "levels/Roads.h"
#include "progression/LevelId.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Checks a parsed level for rules that span several fields, such as tiles lying on the cube, stars
// standing on roads and the stored solution winning, and turns each breach into an issue with its
// JSON path. Check and CheckFile parse the text and pass the level to Validate, which builds one
// Checker and calls Run. The Checker's methods share the level, the cube geometry and one growing
// issue list. Run sets the order: the header comes first because the places depend on the size,
// and the solution comes last because it is replayed only while the list is still empty.
class Checker {
public:
    explicit Checker(const LevelFile& level) : level(level), geometry(level.size == 3 || level.size == 5 ? level.size : 3) {}

    std::vector<LevelIssue> Run()
    {
        CheckHeader();
        if (!sizeOk)
            return issues;  // every place would be judged against the wrong cube
        CheckTiles();
        CheckAstronaut();
        CheckShip();
        CheckStars();
        CheckTutorial();
        CheckDevices();
        for (const auto& [path, message] : LavaRules::Faults(level))
            Fault(path, message);
        CheckChallenges();
        // Must stay last: it gives up as soon as any earlier check has added an issue, so a check
        // placed after it could not hold the replay back.
        CheckSolution();
        return issues;
    }

private:
    const LevelFile& level;
    CubeGeometry geometry;
    std::vector<LevelIssue> issues;
    // Cleared by CheckHeader for any size other than 3 or 5, and read once by Run to decide
    // whether to go on.
    bool sizeOk = true;

    void Fault(const std::string& path, const std::string& message) { issues.push_back({path, message}); }

    static std::string At(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }
    static bool Unread(const TileRef& t) { return t.row < 0; }  // the parser already reported it

    std::string CubeText() const
    {
        const std::string n = std::to_string(level.size);
        // The two escaped bytes are the UTF-8 multiplication sign, so size 3 reads as 3×3×3.
        return n + "\xC3\x97" + n + "\xC3\x97" + n;
    }

    // The slot of a place, or -1 after reporting that it is off the cube.
    int Place(const TileRef& t, const std::string& path)
    {
        // Returns -1 without a new issue, so callers can treat any negative result as "skip the
        // checks that need this place" and the parser's report is not doubled.
        if (Unread(t))
            return -1;
        const int slot = geometry.SlotOf(t);
        if (slot < 0) {
            // Picks which coordinate the message blames. On a size 3 cube, row 3 is reported as
            // the row; with row 1 and column 4 the row passes, so the column is named.
            const bool badRow = t.row < 0 || t.row >= level.size;
            Fault(path, TileRefText(t) + " is off the cube: rows and columns run 0-" + std::to_string(level.size - 1) + " on a " +
                            CubeText() + " cube, not " +
                            (badRow ? "row " + std::to_string(t.row) : "column " + std::to_string(t.col)));
        }
        return slot;
    }

    const LevelTile* Road(const TileRef& t) const
    {
        // Gives null both for a place with no tile entry and for a tile without a shape. A blocked
        // road is still returned, so callers that need a walkable tile must test blocked
        // themselves.
        const LevelTile* tile = level.FindTile(t);
        return tile && tile->shape ? tile : nullptr;
    }

    void CheckHeader()
    {
        // Even sizes are caught first to get their own explanation: 4 lands here, while 7 is odd
        // and falls to the plain "3 or 5" message below.
        if (level.size % 2 == 0) {
            sizeOk = false;
            Fault("size", "the cube size must be odd, not " + std::to_string(level.size) +
                              ": a twist finds its layer by rounding cubelet coordinates about the cube's centre, "
                              "halves to even, so on an even-sized cube the layers would not separate and the "
                              "whole cube would turn");
        } else if (level.size != 3 && level.size != 5) {
            sizeOk = false;
            Fault("size", "the cube size must be 3 or 5, not " + std::to_string(level.size));
        }
        // An id of 0 counts as no id, so neither the day nor the planet is compared.
        if (level.id != 0) {
            const int day = LevelId::Day(level.id);
            if (day < 1 || day > LevelId::daysPerPlanet)
                Fault("id", "level " + std::to_string(level.id) + " does not exist: days run 1-20 on each planet");
            if (level.planet != LevelId::Planet(level.id))
                Fault("planet", "planet " + std::to_string(level.planet) + " does not match the id " + std::to_string(level.id) +
                                    " (planet " + std::to_string(LevelId::Planet(level.id)) + ")");
        }
        static const std::set<std::string> themes = {"moon", "ice", "jungle", "lava", "steam"};
        // An empty theme is accepted; any other text must match a name in the set exactly,
        // including case. The list is repeated in the message, so change both together.
        if (!level.theme.empty() && themes.count(level.theme) == 0)
            Fault("theme", "unknown theme \"" + level.theme + "\": use moon, ice, jungle, lava or steam");
    }

    void CheckTiles()
    {
        // Remembers the index of the first entry for each place. As emplace leaves an existing
        // entry alone, a place listed at 3, 7 and 9 gives faults on 7 and 9, both pointing back to
        // tiles[3].
        std::map<TileRef, size_t> first;
        for (size_t i = 0; i < level.tiles.size(); ++i) {
            const LevelTile& t = level.tiles[i];
            const std::string p = At("tiles", i);
            if (Place(t.at, p + ".tile") < 0)
                continue;
            auto [it, fresh] = first.emplace(t.at, i);
            if (!fresh)
                Fault(p + ".tile", TileRefText(t.at) + " is listed twice (first at " + At("tiles", it->second) +
                                       "); a place carries one tile");
            if (t.blocked && !t.shape)
                Fault(p + ".blocked", "a road block on " + TileRefText(t.at) + ", which has no road to block");
        }
    }

    void CheckAstronaut()
    {
        const TileRef& a = level.astronaut;
        if (Place(a, "astronaut") < 0)
            return;
        const LevelTile* tile = Road(a);
        if (!tile)
            Fault("astronaut", "the astronaut stands on " + TileRefText(a) + ", which has no road");
        else if (tile->blocked)
            Fault("astronaut", "the astronaut stands on " + TileRefText(a) + ", which is blocked");
    }

    void CheckShip()
    {
        // Both places are looked up before either result is tested, so a bad ship tile and a bad
        // flag tile are reported in the same pass.
        const int ship = Place(level.ship.at, "ship.tile");
        const int flag = Place(level.ship.flag, "ship.flag");
        if (ship >= 0) {
            const LevelTile* tile = Road(level.ship.at);
            if (!tile)
                Fault("ship.tile",
                      "the ship stands on " + TileRefText(level.ship.at) + ", which has no road: nothing could ever lead to it");
            else if (tile->blocked)
                Fault("ship.tile", "the ship's tile " + TileRefText(level.ship.at) + " is blocked");
            // Sits inside the ship >= 0 branch so that two unread places, which may hold equal
            // defaults, are not reported as sharing a tile.
            if (level.ship.at == level.astronaut)
                Fault("ship.tile", "the ship and the astronaut stand on the same tile " + TileRefText(level.ship.at));
        }
        // SideToward needs two real slots, hence both tests. The equal case is split off first to
        // give a clearer message than "not beside".
        if (ship >= 0 && flag >= 0) {
            if (ship == flag)
                Fault("ship.flag", "the flag tile must be beside the ship, not under it");
            else if (geometry.SideToward(ship, flag) < 0)
                Fault("ship.flag", "the flag tile " + TileRefText(level.ship.flag) + " is not beside the ship's tile " +
                                       TileRefText(level.ship.at));
        }
    }

    void CheckStars()
    {
        std::map<TileRef, size_t> first;
        for (size_t i = 0; i < level.stars.size(); ++i) {
            const LevelStar& s = level.stars[i];
            const std::string p = At("stars", i);
            if (Place(s.at, p) < 0)
                continue;
            const LevelTile* tile = Road(s.at);
            if (!tile)
                Fault(p, "there is no road at " + TileRefText(s.at) + " for the star to stand on");
            else if (tile->blocked)
                Fault(p, "the star on " + TileRefText(s.at) + " stands on a blocked tile");
            // The tests from here on are independent of the road tests above, so one star can
            // collect several faults, for example by standing on the ship's tile and repeating
            // another star's place.
            if (s.at == level.ship.at)
                Fault(p, "a star on the ship's tile could never be collected: the ship's tile opens only after "
                         "the last star");
            if (s.at == level.astronaut)
                Fault(p, "a star on the astronaut's starting tile would be taken before play starts");
            auto [it, fresh] = first.emplace(s.at, i);
            if (!fresh)
                Fault(p, "two stars on " + TileRefText(s.at) + " (the other is " + At("stars", it->second) + ")");
        }
    }

    void CheckTutorial()
    {
        for (size_t i = 0; i < level.tutorial.size(); ++i) {
            const TutorialStep& s = level.tutorial[i];
            const std::string p = At("tutorial", i);
            if (s.clickObject)
                Place(*s.clickObject, p + ".clickObject");
            // Each input type and its data are checked in both directions: a click step must have
            // clickObject and other steps must not, and the same holds for swipe steps and
            // swipeObjects.
            if (s.inputType == TutorialInput::Click && !s.clickObject)
                Fault(p + ".clickObject", "a click step needs the tile to tap");
            if (s.inputType != TutorialInput::Click && s.clickObject)
                Fault(p + ".clickObject", "only a click step has a tile to tap");
            if (s.inputType == TutorialInput::Swipe && s.swipeObjects.empty())
                Fault(p + ".swipeObjects", "a swipe step needs at least one accepted swipe");
            if (s.inputType != TutorialInput::Swipe && !s.swipeObjects.empty())
                Fault(p + ".swipeObjects", "only a swipe step has swipes");
            for (size_t k = 0; k < s.swipeObjects.size(); ++k) {
                const std::string q = At(p + ".swipeObjects", k);
                const auto& sw = s.swipeObjects[k];
                // The order of the && chain matters: TwistFromSwipe is asked only once both ends
                // are known to be on the cube. If startObject fails, endObject is not looked at,
                // so its fault shows up after the first is corrected.
                if (Place(sw.startObject, q + ".startObject") >= 0 && Place(sw.endObject, q + ".endObject") >= 0 &&
                    !geometry.TwistFromSwipe(sw.startObject, sw.endObject))
                    Fault(q, TileRefText(sw.startObject) + " and " + TileRefText(sw.endObject) +
                                 " are not neighbours on one face, so that swipe twists nothing");
            }
            for (size_t k = 0; k < s.objectsToDisplay.size(); ++k) {
                const std::string q = At(p + ".objectsToDisplay", k);
                const TutorialHint& h = s.objectsToDisplay[k];
                // A drag hint may go without a tile, but a tile that is given anyway must still be
                // on the cube, as the Place calls below run for every kind.
                const bool needsTile = h.kind != TutorialHintKind::Drag;
                if (needsTile && !h.tile)
                    Fault(q + ".tile", "this hint needs the tile it points at");
                if (h.kind == TutorialHintKind::Swipe && !h.to)
                    Fault(q + ".to", "a swipe hint needs the tile it points to");
                if (h.tile)
                    Place(*h.tile, q + ".tile");
                if (h.to)
                    Place(*h.to, q + ".to");
            }
        }
    }

    int CountDevices(const std::string& type) const
    {
        // Counts by type name alone, so a device that has faults of its own still counts towards
        // the portal and challenge rules.
        int n = 0;
        for (const auto& d : level.devices)
            n += d.type == type ? 1 : 0;
        return n;
    }

    // A device that changes when crossed needs a road the astronaut can cross, and a tile of its
    // own: two on one tile would need rules for which acts first.
    void CheckPassOnce(const LevelDevice& d, const std::string& p, std::map<TileRef, std::string>& taken)
    {
        // An unusable place ends the check without a fault and without an entry in taken, so two
        // devices with unread tiles are not reported as sharing one.
        const TileRef at = d.Tile();
        if (Unread(at) || geometry.SlotOf(at) < 0)
            return;
        const LevelTile* tile = Road(at);
        if (tile == nullptr || tile->blocked)
            Fault(p + ".tile", "the " + d.type + " on " + TileRefText(at) + " needs a road that can be walked");
        if (at == level.ship.at)
            Fault(p + ".tile", "the " + d.type + " cannot stand on the ship's tile " + TileRefText(at));
        // Ice gets its own message; any other type checked here is refused on the starting tile
        // except avalanche, which may share it with the astronaut.
        if (d.type == "iceTile" && at == level.astronaut)
            Fault(p + ".tile", "the astronaut would crack the ice on " + TileRefText(at) +
                                   " before play starts: it may not start on an ice tile");
        else if (at == level.astronaut && d.type != "avalanche")
            Fault(p + ".tile", "the astronaut may not start on the " + d.type + " on " + TileRefText(at));
        // The holds_alternative test guards the std::get below, which would throw on another type.
        // Gate B must have an unblocked road and differ from the gate's own tile.
        if (d.type == "portalGate")
            if (const DeviceValue* to = d.Find("to"); to != nullptr && std::holds_alternative<TileRef>(*to)) {
                const TileRef b = std::get<TileRef>(*to);
                const LevelTile* gateB = Road(b);
                if (gateB == nullptr || gateB->blocked || b == at)
                    Fault(p + ".to", "gate B on " + TileRefText(b) + " needs a road of its own to arrive on");
            }
        // taken is shared by all types that reach this method and maps a tile to the path of its
        // first device. If devices[2] is ice and devices[5] a portalGate on the same tile,
        // devices[5] is told that the tile carries devices[2].
        auto [it, fresh] = taken.emplace(at, p);
        if (!fresh)
            Fault(p + ".tile", TileRefText(at) + " already carries " + it->second + "; one such device per tile");
    }

    void CheckDevices()
    {
        std::map<std::string, size_t> ids;
        std::map<TileRef, std::string> passOnceAt;
        for (size_t i = 0; i < level.devices.size(); ++i) {
            const LevelDevice& d = level.devices[i];
            const std::string p = At("devices", i);
            if (d.type.empty())
                continue;  // unknown type, already reported
            // A null spec skips the two schema tests below, but the id, field and type-specific
            // checks still run.
            const DeviceTypeSpec* spec = DeviceSchema::Find(d.type);
            if (spec != nullptr && !spec->built)
                Fault(p + ".type", "the game cannot build \"" + d.type +
                                       "\" devices yet, so the level would play "
                                       "without them; the devices it builds are " +
                                       DeviceSchema::BuiltList());
            // Devices with a walk rule go through the pass-once checks; flyTrap is exempt by name,
            // whatever its rule, so it may share a tile with another device.
            if (spec != nullptr && spec->walk != DeviceWalkRule::None && d.type != "flyTrap")
                CheckPassOnce(d, p, passOnceAt);
            // Ids are optional: devices without one are left out of the map, so several may omit
            // it without clashing.
            if (!d.id.empty()) {
                auto [it, fresh] = ids.emplace(d.id, i);
                if (!fresh)
                    Fault(p + ".id", "the id \"" + d.id + "\" is used twice (first by " + At("devices", it->second) + ")");
            }
            // Checks fields by the kind of value rather than by name, so a new field holding a
            // tile or a tile list gets its place check without code here. A list of strings is
            // treated as sides: left, left shrinks to one entry in the set against two in the
            // list, which is a fault. Other kinds pass.
            for (const auto& [name, value] : d.fields) {
                if (const auto* t = std::get_if<TileRef>(&value))
                    Place(*t, p + "." + name);
                else if (const auto* list = std::get_if<std::vector<TileRef>>(&value))
                    for (size_t k = 0; k < list->size(); ++k)
                        Place((*list)[k], At(p + "." + name, k));
                else if (const auto* sides = std::get_if<std::vector<std::string>>(&value)) {
                    std::set<std::string> seen(sides->begin(), sides->end());
                    if (seen.size() != sides->size())
                        Fault(p + "." + name, "a side is listed twice");
                }
            }
            if (d.type == "portal" && CountDevices("portal") < 2)
                Fault(p, "a lone portal leads nowhere: a level with portals has at least two");
            if (d.type == "laser") {
                // Judged only when both heights are present. Equal values fail too: 2 and 2 leave
                // no span, while 1 and 2 pass.
                const auto* lo = d.Find("minHeight");
                const auto* hi = d.Find("maxHeight");
                if (lo && hi && std::get<int>(*lo) >= std::get<int>(*hi))
                    Fault(p + ".maxHeight", "maxHeight must be above minHeight");
            }
            if (d.type == "randomLava")
                CheckLavaGroup(d, p);
        }
    }

    void CheckLavaGroup(const LevelDevice& d, const std::string& p)
    {
        const auto* v = d.Find("group");
        const auto* group = v ? std::get_if<std::vector<TileRef>>(v) : nullptr;
        // A missing group or one without exactly four tiles ends the check here with no fault; the
        // loops below index 0 to 3 and rely on this size.
        if (!group || group->size() != 4)
            return;
        // Tiles 0-1, 1-2, 2-3 and 3-0 are neighbours: four tiles around a 2×2 square.
        for (size_t k = 0; k < 4; ++k) {
            // Compares each tile with the next and wraps round, so k = 3 pairs tile 3 with tile 0.
            // The face test is needed because tiles on two faces can touch across an edge of the
            // cube. Front 0,0, then 0,1, 1,1 and 1,0 passes; swapping the last two makes 0,1 and
            // 1,0 a diagonal pair, which fails. Places off the cube are passed over here.
            const int a = geometry.SlotOf((*group)[k]);
            const int b = geometry.SlotOf((*group)[(k + 1) % 4]);
            if (a >= 0 && b >= 0 && (geometry.SideToward(a, b) < 0 || (*group)[k].face != (*group)[(k + 1) % 4].face)) {
                // The literal is split because a hex escape takes in every hex digit that follows;
                // joined up, the 2 would become part of the escape.
                Fault(p + ".group", "the four tiles must go round a 2\xC3\x97"
                                    "2 square on one face, each beside the next");
                return;
            }
        }
        bool home = false;
        for (const auto& t : *group)
            home = home || t == d.Tile();
        if (!home)
            Fault(p + ".tile", "the group's own tile must be one of its four tiles");
    }

    void CheckChallenges()
    {
        if (level.challenges.size() > 3)
            Fault("challenges",
                  "at most three challenges: the panels have three slots, not " + std::to_string(level.challenges.size()));
        // Only a solution marked optimal gives a lower bound on twists. Without that mark a
        // shorter solution may exist, so a challenge below the stored count is not called
        // impossible.
        const bool proven = level.solution && level.solution->optimal;
        // The -1 for a missing solution is not compared with anything, since proven is false then.
        const int par = level.solution ? level.solution->twists : -1;
        for (size_t i = 0; i < level.challenges.size(); ++i) {
            const LevelChallenge& c = level.challenges[i];
            const std::string p = At("challenges", i);
            const std::string& t = c.requirementType;
            if (t == "Stars" && level.stars.empty())
                Fault(p, "a Stars challenge on a level without stars is met by every win");
            if (t == "CrackedIceTiles" && CountDevices("iceTile") == 0)
                Fault(p, "a CrackedIceTiles challenge on a level without ice tiles can never be met");
            if (t == "UsePortals" && CountDevices("portal") == 0)
                Fault(p, "a UsePortals challenge on a level without portals can never be met");
            if (t == "MaxTime" && c.value <= 0)
                Fault(p + ".value", "a MaxTime of 0 seconds can never be met");
            // With a proven count of 5, a value of 4 is a fault for both types and 5 passes.
            // Values above the count are not judged here.
            if (proven && (t == "MaxTwists" || t == "EqualTwists") && c.value < par)
                Fault(p + ".value", t + " " + std::to_string(c.value) + " can never be met: the level needs at least " +
                                        std::to_string(par) + " twist(s)");
        }
    }

    // While tutorial steps remain the game takes only the gesture the current step teaches (and
    // turning the planet, which changes nothing of the puzzle), so a stored solution must open
    // with those gestures, in order.
    void CheckTutorialOrder(const LevelSolution& s)
    {
        // Moves on only when an action matches, apart from the action index. With steps click,
        // swipe and actions turn-to, walk, twist, the turn is skipped, the walk meets step 0 and
        // the twist step 1. If the actions run out first, the remaining steps raise no fault here.
        size_t step = 0;
        for (size_t i = 0; i < s.actions.size() && step < level.tutorial.size(); ++i) {
            const TutorialStep& t = level.tutorial[step];
            const SolutionAction& a = s.actions[i];
            if (t.inputType == TutorialInput::Display)
                return;  // ended from outside the input; nothing to match
            if (a.kind == SolutionActionKind::TurnTo && t.inputType != TutorialInput::Move)
                continue;  // a drag to bring the step's tile into view
            bool ok = false;
            std::string wanted;
            if (t.inputType == TutorialInput::Click) {
                ok = a.kind == SolutionActionKind::Walk && t.clickObject && a.tile == *t.clickObject;
                wanted = "a tap on " + (t.clickObject ? TileRefText(*t.clickObject) : std::string("its tile"));
            } else if (t.inputType == TutorialInput::Swipe) {
                // Direction counts: a twist must start and end on the same tiles as an accepted
                // swipe, so the reverse of a listed swipe does not match.
                for (const auto& sw : t.swipeObjects)
                    ok = ok || (a.kind == SolutionActionKind::Twist && a.tile == sw.startObject && a.to == sw.endObject);
                wanted = "one of its swipes";
            } else {
                ok = a.kind == SolutionActionKind::TurnTo;
                wanted = "a drag (turn-to)";
            }
            if (!ok) {
                // Stops at the first mismatch, because later actions could no longer be paired
                // with the right steps.
                Fault(At("solution.actions", i), "tutorial step " + std::to_string(step) + " waits for " + wanted +
                                                     ", so the game would swallow this action");
                return;
            }
            ++step;
        }
    }

    void CheckSolution()
    {
        // The list tested here holds the Checker's own findings; the parser's issues are kept by
        // Check and do not stop the replay.
        if (!level.solution || !issues.empty())
            return;  // replaying a level with faults would only repeat them
        const LevelSolution& s = *level.solution;
        // The twists the game counts: the swipes, and the steps onto acid, which cost one each.
        const SolutionPlay play = Roads::Play(level, s.actions);
        // Swipes are counted by hand as a fallback for a replay that breaks off. When it runs
        // through, play.twists replaces the count: 4 swipes and 1 step onto acid make 5, but 4 if
        // the replay failed.
        int twists = 0;
        for (const auto& a : s.actions)
            twists += a.kind == SolutionActionKind::Twist ? 1 : 0;
        if (play.failedAction < 0)
            twists = play.twists;
        if (twists != s.twists)
            Fault("solution.twists",
                  "says " + std::to_string(s.twists) + " twist(s) but the actions make " + std::to_string(twists));
        CheckTutorialOrder(s);
        // A replay that broke off is reported at the failing action; one that ran to its end
        // without winning is reported against the whole list. The two cannot both appear.
        if (play.failedAction >= 0)
            Fault(At("solution.actions", static_cast<size_t>(play.failedAction)), "the stored solution fails at " + play.failure);
        else if (!play.won)
            Fault("solution.actions", "the stored solution does not win: " + play.failure);
        for (const auto& [path, message] : LavaRules::SolutionDependsOnGroups(level))
            Fault(path, message);
        // A CrackedIceTiles challenge must be reachable; the stored solution shows it is.
        for (size_t i = 0; i < level.challenges.size(); ++i) {
            const LevelChallenge& c = level.challenges[i];
            // Judged only for a winning replay, whose counts are the evidence that the value can
            // be reached; a losing one has already been reported above.
            if (play.won && c.requirementType == "CrackedIceTiles" && c.value > play.crackedIce)
                Fault(At("challenges", i) + ".value", "CrackedIceTiles " + std::to_string(c.value) +
                                                          " is more than the stored solution cracks (" +
                                                          std::to_string(play.crackedIce) + "): show it can be met");
            // The value is in the replay's units, so a challenge of 4 needs two teleports in the
            // stored solution; with one, the count is 2 and the fault is raised.
            if (play.won && c.requirementType == "UsePortals" && c.value > play.usePortals)
                Fault(At("challenges", i) + ".value",
                      "UsePortals " + std::to_string(c.value) + " is more than the stored solution's teleports count (" +
                          std::to_string(play.usePortals) + ", 2 a teleport): show it can be met");
        }
    }
};

std::string Stem(const std::string& path)
{
    // Accepts both slash styles and drops only the last extension: content/levels/101.json gives
    // 101, and a.b.json gives a.b. A name without a dot is returned whole.
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::vector<LevelIssue> LevelValidator::Validate(const LevelFile& level)
{
    try {
        // The issue list lives inside the Checker, so if a check throws, the faults found so far
        // go with it and the caller gets the single issue below. An empty path marks it as
        // concerning the whole file.
        return Checker(level).Run();
    } catch (const std::exception& e) {
        return {{"", std::string("could not be checked: ") + e.what()}};
    }
}

LevelCheck LevelValidator::Check(std::string_view text, const std::string& fileName)
{
    LevelParse parse = LevelParser::Parse(text);
    LevelCheck check;
    check.issues = std::move(parse.issues);
    // Without a level there is nothing to validate, so the parser's issues are the full answer.
    if (!parse.level)
        return check;
    // The level is moved into the result before validation, so Validate works on the copy the
    // caller will receive. Parser issues stay ahead of the validator's in the list.
    check.level = std::move(parse.level);
    for (auto& issue : Validate(*check.level))
        check.issues.push_back(std::move(issue));
    const std::string stem = Stem(fileName);
    // Names that are not plain numbers skip the comparison. The limit of five digits keeps
    // std::stoi within int, as the largest value is 99999; leading zeros are harmless, since 007
    // compares as 7.
    const bool numeric = !stem.empty() && stem.find_first_not_of("0123456789") == std::string::npos && stem.size() < 6;
    if (numeric && check.level->id != 0 && std::stoi(stem) != check.level->id)
        check.issues.push_back({"id", "the file is named " + stem + ".json but holds level " + std::to_string(check.level->id)});
    return check;
}

LevelCheck LevelValidator::CheckFile(const std::string& path)
{
    LevelParse parse = LevelParser::ParseFile(path);
    // Parses once to catch a file that cannot be read or has no usable level, and returns those
    // issues. Otherwise this first result is dropped, because Check parses again and would list
    // the same issues twice.
    if (!parse.level) {
        LevelCheck check;
        check.issues = std::move(parse.issues);
        return check;
    }
    // Re-read through Check so that the name comparison runs; the file is small.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // The full path serves as the file name, since Check strips the folders and extension itself.
    return Check(buffer.str(), path);
}
