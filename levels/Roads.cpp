// The road model: tiles riding on twists, joins between open roads, walks and the ship.
#include "levels/Roads.h"

#include "levels/LevelParser.h"

#include <algorithm>
#include <sstream>

int TurnOpenings(int openings, int quarterTurns)
{
    const int k = ((quarterTurns % 4) + 4) % 4;
    int bits = openings & 15;
    for (int i = 0; i < k; ++i)
        bits = ((bits << 1) | (bits >> 3)) & 15;
    return bits;
}

int ShapeOpenings(RoadShape shape, int turn)
{
    int base = 0;
    switch (shape) {
    case RoadShape::S: base = 1 | 4; break;
    case RoadShape::C: base = 1 | 2; break;
    case RoadShape::T: base = 2 | 4 | 8; break;
    case RoadShape::X: base = 15; break;
    case RoadShape::D: base = 1; break;
    }
    return TurnOpenings(base, turn);
}

Roads::Roads(const LevelFile& level) : geometry(level.size)
{
    const size_t n = static_cast<size_t>(geometry.SlotCount());
    baseOpenings.assign(n, 0);
    hasRoad.assign(n, false);
    blocked.assign(n, false);
    starOnTile.assign(n, 0);
    slotOf.resize(n);
    tileAt.resize(n);
    quarterAt.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        slotOf[i] = static_cast<int>(i);
        tileAt[i] = static_cast<int>(i);
    }
    for (const auto& t : level.tiles) {
        const int s = geometry.SlotOf(t.at);
        if (s < 0)
            continue;
        const auto i = static_cast<size_t>(s);
        hasRoad[i] = t.shape.has_value();
        baseOpenings[i] = t.shape ? ShapeOpenings(*t.shape, t.turn) : 0;
        blocked[i] = t.blocked;
    }
    for (const auto& star : level.stars) {
        const int s = geometry.SlotOf(star.at);
        if (s >= 0)
            starOnTile[static_cast<size_t>(s)] += 1;
    }
    astronautTile = std::max(0, geometry.SlotOf(level.astronaut));
    shipTile = geometry.SlotOf(level.ship.at);
    flagTile = geometry.SlotOf(level.ship.flag);
    for (const auto& device : level.devices) {
        std::vector<int> tiles;
        tiles.push_back(geometry.SlotOf(device.Tile()));
        for (const auto& [name, value] : device.fields) {
            if (name == "tile")
                continue;
            if (const auto* t = std::get_if<TileRef>(&value))
                tiles.push_back(geometry.SlotOf(*t));
            else if (const auto* list = std::get_if<std::vector<TileRef>>(&value))
                for (const auto& ref : *list)
                    tiles.push_back(geometry.SlotOf(ref));
        }
        deviceTiles.push_back(tiles);
    }
}

int Roads::OpenSides(int slot) const
{
    const auto tile = static_cast<size_t>(TileAt(slot));
    return TurnOpenings(baseOpenings[tile], quarterAt[static_cast<size_t>(slot)]);
}

bool Roads::Walkable(int slot) const
{
    const int tile = TileAt(slot);
    if (!hasRoad[static_cast<size_t>(tile)] || blocked[static_cast<size_t>(tile)])
        return false;
    return tile != shipTile || ShipReady();
}

bool Roads::Joined(int slot, int side) const
{
    const SlotNeighbour& n = geometry.Neighbour(slot, side);
    if (n.slot < 0 || !Walkable(slot) || !Walkable(n.slot))
        return false;
    return (OpenSides(slot) & SideBit(side)) != 0 && (OpenSides(n.slot) & SideBit(n.backSide)) != 0;
}

std::vector<int> Roads::Reachable(int slot) const
{
    std::vector<int> out;
    if (slot < 0 || slot >= SlotCount() || !Walkable(slot))
        return out;
    std::vector<bool> seen(static_cast<size_t>(SlotCount()), false);
    seen[static_cast<size_t>(slot)] = true;
    out.push_back(slot);
    for (size_t k = 0; k < out.size(); ++k)
        for (int side = 0; side < 4; ++side) {
            if (!Joined(out[k], side))
                continue;
            const int next = geometry.Neighbour(out[k], side).slot;
            if (!seen[static_cast<size_t>(next)]) {
                seen[static_cast<size_t>(next)] = true;
                out.push_back(next);
            }
        }
    return out;
}

void Roads::Apply(const Twist& twist)
{
    const TwistMap& m = geometry.Map(twist);
    std::vector<int> newTileAt = tileAt;
    std::vector<uint8_t> newQuarter = quarterAt;
    for (int s : m.moved) {
        const auto from = static_cast<size_t>(s);
        const auto to = static_cast<size_t>(m.destination[from]);
        newTileAt[to] = tileAt[from];
        newQuarter[to] = static_cast<uint8_t>((quarterAt[from] + m.quarter[from]) & 3);
    }
    tileAt.swap(newTileAt);
    quarterAt.swap(newQuarter);
    for (size_t s = 0; s < tileAt.size(); ++s)
        slotOf[static_cast<size_t>(tileAt[s])] = static_cast<int>(s);
}

int Roads::StarsLeft() const
{
    int left = 0;
    for (int c : starOnTile)
        left += c;
    return left;
}

std::vector<int> Roads::DeviceSlots(size_t device) const
{
    std::vector<int> out;
    if (device >= deviceTiles.size())
        return out;
    for (int tile : deviceTiles[device])
        out.push_back(tile < 0 ? -1 : SlotOfTile(tile));
    return out;
}

bool Roads::WalkTo(int slot)
{
    if (won || slot < 0 || slot >= SlotCount())
        return false;
    const auto reach = Reachable(AstronautSlot());
    bool found = false;
    for (int s : reach)
        found = found || s == slot;
    if (!found)
        return false;
    astronautTile = TileAt(slot);
    starOnTile[static_cast<size_t>(astronautTile)] = 0;
    if (astronautTile == shipTile)
        won = true;
    return true;
}

SolutionPlay Roads::Play(const LevelFile& level, const std::vector<SolutionAction>& actions)
{
    SolutionPlay play;
    if (level.size != 3 && level.size != 5) {
        play.failure = "a cube of size " + std::to_string(level.size) + " cannot be played";
        return play;
    }
    Roads roads(level);
    const CubeGeometry& g = roads.Geometry();
    for (size_t i = 0; i < actions.size(); ++i) {
        const SolutionAction& a = actions[i];
        const std::string text = LevelParser::ActionText(a);
        auto fail = [&](const std::string& why) {
            play.failedAction = static_cast<int>(i);
            play.failure = "action " + std::to_string(i + 1) + " \"" + text + "\": " + why;
            return play;
        };
        if (roads.Won())
            return fail("the level is already won");
        if (g.SlotOf(a.tile) < 0 || (a.kind == SolutionActionKind::Twist && g.SlotOf(a.to) < 0))
            return fail("the tile is off the cube");
        if (a.kind == SolutionActionKind::TurnTo)
            continue;
        if (a.kind == SolutionActionKind::Twist) {
            auto twist = g.TwistFromSwipe(a.tile, a.to);
            if (!twist)
                return fail("the two tiles are not neighbours on one face, so the swipe twists nothing");
            roads.Apply(*twist);
            play.twists += 1;
            continue;
        }
        const int target = g.SlotOf(a.tile);
        if (target == roads.AstronautSlot())
            continue;  // a tap on the astronaut's own tile does nothing
        if (!roads.WalkTo(target)) {
            if (target == roads.ShipSlot() && !roads.ShipReady())
                return fail("the ship is not ready: " + std::to_string(roads.StarsLeft()) + " star(s) still to collect");
            return fail("the astronaut at " + TileRefText(g.Slot(roads.AstronautSlot()).ref) +
                        " has no road to that tile");
        }
    }
    play.won = roads.Won();
    if (!play.won)
        play.failure = roads.StarsLeft() > 0
                           ? "the actions end with " + std::to_string(roads.StarsLeft()) + " star(s) not collected"
                           : "the actions end before the astronaut reaches the ship";
    return play;
}

LevelFile Roads::Snapshot(const LevelFile& level) const
{
    LevelFile out = level;
    auto now = [&](const TileRef& t) {
        const int tile = geometry.SlotOf(t);
        return tile < 0 ? t : geometry.Slot(SlotOfTile(tile)).ref;
    };
    for (auto& t : out.tiles) {
        const int tile = geometry.SlotOf(t.at);
        if (tile < 0)
            continue;
        const int slot = SlotOfTile(tile);
        t.at = geometry.Slot(slot).ref;
        t.turn = (t.turn + QuarterAt(slot)) & 3;
    }
    std::sort(out.tiles.begin(), out.tiles.end(), [](const LevelTile& a, const LevelTile& b) { return a.at < b.at; });
    out.stars.clear();
    for (const auto& star : level.stars) {
        const int tile = geometry.SlotOf(star.at);
        if (tile >= 0 && starOnTile[static_cast<size_t>(tile)] > 0)
            out.stars.push_back({now(star.at), star.kind});
    }
    out.astronaut = geometry.Slot(AstronautSlot()).ref;
    out.ship = {now(level.ship.at), now(level.ship.flag)};
    for (auto& d : out.devices)
        for (auto& [name, value] : d.fields) {
            if (auto* t = std::get_if<TileRef>(&value))
                *t = now(*t);
            else if (auto* list = std::get_if<std::vector<TileRef>>(&value))
                for (auto& ref : *list)
                    ref = now(ref);
        }
    out.solution.reset();
    return out;
}

std::string Roads::Describe() const
{
    std::ostringstream out;
    for (int s = 0; s < SlotCount(); ++s)
        out << TileRefText(geometry.Slot(s).ref) << " tile " << TileAt(s) << " q" << QuarterAt(s) << " open "
            << OpenSides(s) << (Walkable(s) ? "" : " (not walkable)") << (StarAt(s) ? " star" : "")
            << (s == AstronautSlot() ? " astronaut" : "") << (s == ShipSlot() ? " ship" : "") << "\n";
    return out.str();
}
