// The device table. Field names follow the game's own behaviour fields where one exists
// (travelLimit, timeToBite, connectionsRequired, startUp, ...), so the builder copies them across.
#include "levels/DeviceSchema.h"

namespace {
using K = DeviceFieldKind;

// The home field that every table entry puts first. It is required and has no default; the zero
// range and count only fill the number and list places, which a tile does not use.
DeviceFieldSpec Home() { return {"tile", K::Tile, true, std::nullopt, 0, 0, 0}; }
// Trailing arguments fall back to no default, a range of ±1e9 and a count of 0, meaning a list of
// any length from one up. They are positional, so an exact count needs the default and range
// spelled out before it: "group" passes std::nullopt, 0, 0, 4 to ask for four tiles.
DeviceFieldSpec Field(const char* name, K kind, bool required, std::optional<DeviceValue> def = std::nullopt, double min = -1e9,
                      double max = 1e9, int count = 0)
{
    // The order here must follow the member order of DeviceFieldSpec, because the braces fill the
    // struct by position. The default arrives by value, so it can be moved on instead of copied
    // again.
    return {name, kind, required, std::move(def), min, max, count};
}

// Each entry is filled by position: type, meaning, fields, solverModels, built, walk, random.
// Entries may stop early and keep the struct's defaults, as volcano does after built, which leaves
// it with no walk rule. randomLava has to write DeviceWalkRule::None out, since random comes after
// it. A new member in the middle of DeviceTypeSpec would shift the values of all entries.
std::vector<DeviceTypeSpec> MakeTable()
{
    // The order of the entries is also the order in which TypeList and BuiltList name them in
    // messages.
    return {
        {"portal",
         "a portal: tap another portal while standing in one to teleport there",
         {Home(), Field("travelLimit", K::Int, false, DeviceValue{2}, 1, 99)},
         true,
         true,
         DeviceWalkRule::StepMatters},
        {"portalGate",
         "a one-way gate pair: stepping into gate A (tile) moves the astronaut to gate B (to)",
         {Home(), Field("to", K::Tile, true)},
         true,
         true,
         DeviceWalkRule::StepMatters},
        {"iceTile",
         "an ice tile: cracks the first time it is walked on, breaks the second",
         {Home()},
         true,
         true,
         DeviceWalkRule::PassOnce},
        {"volcano", "a volcano: erupts after every second twist, flooding its face's neighbours", {Home()}, true, true},
        {"randomLava",
         "a group of four tiles, two or three of them lowered at random at every twist",
         {Home(), Field("group", K::TileList, true, std::nullopt, 0, 0, 4),
          Field("parameter", K::String, false, DeviceValue{std::string("down")})},
         true,
         true,
         DeviceWalkRule::None,
         true},
        {"asteroidTile",
         "a tile that breaks away half a second after the astronaut walks off it",
         {Home()},
         true,
         true,
         DeviceWalkRule::PassOnce},
        {"avalanche",
         "a tile buried half a second after the astronaut first walks off it",
         {Home()},
         true,
         true,
         DeviceWalkRule::PassOnce},
        {"flyTrap",
         "a carnivorous plant beside the tile, on the given side",
         {Home(), Field("side", K::Direction, false, DeviceValue{std::string("north")}),
          Field("timeToBite", K::Float, false, DeviceValue{1.5}, 0.1, 60)},
         true,
         true,
         DeviceWalkRule::NoStand},
        {"laser",
         "a bank of blinking laser beams along one side of the tile",
         {Home(), Field("side", K::Direction, false, DeviceValue{std::string("north")}),
          Field("minHeight", K::Int, false, DeviceValue{-8}, -100, 100),
          Field("maxHeight", K::Int, false, DeviceValue{8}, -100, 100),
          Field("laserBlinkOn", K::Float, false, DeviceValue{1.0}, 0.01, 60),
          Field("laserBlinkOff", K::Float, false, DeviceValue{0.1}, 0.01, 60)},
         true,
         true},
        {"acidTile", "an acid tile: every step onto it costs one twist", {Home()}, true, true, DeviceWalkRule::StepMatters},
        {"generator",
         "the power generator, with outlets on the given sides",
         {Home(), Field("outlets", K::DirectionList, true), Field("connectionsRequired", K::Int, false, DeviceValue{2}, 1, 50)},
         true,
         true},
        {"cable",
         "a cable piece joining two sides of its tile",
         {Home(), Field("ends", K::DirectionList, true, std::nullopt, 0, 0, 2)},
         true,
         true},
        {"elevator",
         "a steam elevator whose socket lies on the given side",
         {Home(), Field("socket", K::Direction, true)},
         true,
         true},
        {"solarPanels",
         "a group of solar panels that turn toward the camera",
         {Home(), Field("speed", K::Float, false, DeviceValue{0.8}, 0.01, 100),
          Field("maxAngle", K::Float, false, DeviceValue{45.0}, 0, 90)},
         true,
         true},
        {"floorButton",
         "a floor button: while the astronaut stands on a button, the white walls open",
         {Home()},
         true,
         true,
         DeviceWalkRule::Hold},
        {"whiteWall", "a white wall on the tile, closed unless a floor button is pressed", {Home()}, true, true},
        {"sand",
         "a sand heap that rises and sinks at every twist, blocking and freeing its tile",
         {Home(), Field("startUp", K::Bool, false, DeviceValue{true})},
         true,
         true,
         DeviceWalkRule::NoStand},
        {"pathChanger",
         "a gate that swaps an entry block and an exit block while the astronaut is inside",
         {Home(), Field("entryBlock", K::Tile, true), Field("exitBlock", K::Tile, true)},
         true,
         true,
         DeviceWalkRule::Hold},
        {"blueWalls", "wall pieces matching the shape of the tile's road", {Home()}, true, true},
        {"props",
         "one random decoration on the tile, or none",
         {Home(), Field("addNothing", K::Bool, false, DeviceValue{false}),
          Field("nothing", K::Int, false, DeviceValue{0}, 0, 10)},
         true,
         true},
    };
}
}  // namespace

// The single access point to the table; the other lookups go through it, or through Find, which
// does.
const std::vector<DeviceTypeSpec>& DeviceSchema::All()
{
    // Built on the first call and kept until the program ends, so use during another file's static
    // initialisation works too. The table is const and never grows, which keeps references and
    // pointers into it valid.
    static const std::vector<DeviceTypeSpec> table = MakeTable();
    return table;
}

// A linear search with an exact, case-sensitive match. The caller gets a pointer into the shared
// table, does not own it, and must test it for null.
const DeviceTypeSpec* DeviceSchema::Find(const std::string& type)
{
    // The loop variable has to be a reference: its address is returned, and a copy would be gone
    // by then.
    for (const auto& spec : All())
        if (spec.type == type)
            return &spec;
    return nullptr;
}

std::string DeviceSchema::TypeList()
{
    std::string text;
    // The separator goes before each name except the first, while text is still empty, so the list
    // reads "portal, portalGate, iceTile" with no comma at either end.
    for (const auto& spec : All())
        text += (text.empty() ? "" : ", ") + spec.type;
    return text;
}

std::string DeviceSchema::BuiltList()
{
    std::string text;
    // Entries with built unset are left out. At present every entry sets it, so this list equals
    // TypeList until a type is added without a builder.
    for (const auto& spec : All())
        if (spec.built)
            text += (text.empty() ? "" : ", ") + spec.type;
    return text;
}

DeviceWalkRule DeviceSchema::WalkRule(const std::string& type)
{
    const DeviceTypeSpec* spec = Find(type);
    // An unknown type gives the same answer as a known device that leaves walking alone. A caller
    // that must tell the two apart needs Find.
    return spec != nullptr ? spec->walk : DeviceWalkRule::None;
}

// Checks one name, in lower case only: "North" is refused. A list of directions has to be checked
// name by name.
bool DeviceSchema::IsDirection(const std::string& name)
{
    return name == "north" || name == "east" || name == "south" || name == "west";
}
