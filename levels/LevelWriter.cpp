// Writing a solution back into its level file. The file is read as ordered JSON, so only the
// "solution" entry changes; the layout keeps one tile or action per line as the files are written.
#include "levels/LevelWriter.h"

#include "levels/LevelParser.h"
#include "platform/storage/FileIO.h"

#include <nlohmann/json.hpp>

#include <type_traits>

using OrderedJson = nlohmann::ordered_json;

namespace {

// Turns a level, or the JSON already in a level file, into text in the files' own layout. ToJson
// builds an ordered tree from a LevelFile, mostly through one helper a part; StoreSolution instead
// parses the existing file and swaps a single entry, so keys this code knows nothing of survive.
// Both, like Layout, end in Lay, which tries a value on one line with Inline and breaks it up only
// when it would pass lineWidth. Keys come out in the order they were inserted, so the order of the
// assignments here is the order in the file.
constexpr size_t lineWidth = 110;

// Compact JSON with a space after ':' and ',' (reads like the hand-written files).
std::string Inline(const OrderedJson& j)
{
    if (j.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The key goes through dump as well, which adds its quotes and escapes what JSON does
            // not allow raw.
            s += (first ? "" : ", ") + OrderedJson(it.key()).dump() + ": " + Inline(it.value());
            first = false;
        }
        return s + "}";
    }
    if (j.is_array()) {
        std::string s = "[";
        bool first = true;
        for (const auto& e : j) {
            s += (first ? "" : ", ") + Inline(e);
            first = false;
        }
        return s + "]";
    }
    return j.dump();
}

// Appends j to out, where the current line already holds `indent` spaces and `used` characters of
// key. No newline follows the value, because the caller puts the comma or the line end. For
// example, "solution": at indent 2 uses 12 characters with its space, so its value stays on one
// line up to 96 characters (2 + 12 + 96 = 110).
void Lay(const OrderedJson& j, size_t indent, size_t used, std::string& out)
{
    const std::string flat = Inline(j);
    // A plain value stays whole however long it is, and an empty list or object has nothing to
    // spread. A comma that may follow is not counted in the width.
    if ((!j.is_structured() || indent + used + flat.size() <= lineWidth) || j.empty()) {
        out += flat;
        return;
    }
    const std::string pad(indent + 2, ' ');
    out += j.is_object() ? "{\n" : "[\n";
    bool first = true;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The separator goes before each entry but the first, so the last one has no trailing
            // comma, which JSON forbids.
            out += (first ? "" : ",\n") + pad;
            const std::string key = OrderedJson(it.key()).dump() + ": ";
            out += key;
            // The key's length counts towards the width of this first line only; the value's own
            // entries are indented from the line's start, not from the key's end.
            Lay(it.value(), indent + 2, key.size(), out);
            first = false;
        }
    } else {
        for (const auto& e : j) {
            out += (first ? "" : ",\n") + pad;
            // No key stands before a list entry. An entry of a top-level list sits at indent 4, so
            // it may take 106 characters before it is broken up.
            Lay(e, indent + 2, 0, out);
            first = false;
        }
    }
    out += "\n" + std::string(indent, ' ') + (j.is_object() ? "}" : "]");
}

// One function a part of the file, in the order the files are written.

OrderedJson TilesJson(const std::vector<LevelTile>& tiles)
{
    OrderedJson list = OrderedJson::array();
    for (const auto& t : tiles) {
        OrderedJson e = OrderedJson::object();
        e["tile"] = TileRefText(t.at);
        // The shape is written even when there is none, as "none", while turn and blocked appear
        // only when set.
        e["shape"] = t.shape ? std::string(1, RoadShapeLetter(*t.shape)) : std::string("none");
        if (t.turn != 0)
            e["turn"] = t.turn;
        if (t.blocked)
            e["blocked"] = true;
        list.push_back(e);
    }
    return list;
}

OrderedJson StarsJson(const std::vector<LevelStar>& stars)
{
    OrderedJson list = OrderedJson::array();
    for (const auto& s : stars) {
        OrderedJson e = OrderedJson::object();
        e["tile"] = TileRefText(s.at);
        if (s.kind == StarKind::High)
            e["kind"] = "high";
        list.push_back(e);
    }
    return list;
}

// Only what differs from the defaults, so a file says what is special about its level.
OrderedJson SettingsJson(const LevelSettings& s)
{
    // A default-constructed LevelSettings gives the values to compare with, so changing a default
    // there also changes which settings get written. The comparison is exact: a value off by the
    // smallest step is written.
    const LevelSettings d;
    OrderedJson settings = OrderedJson::object();
    auto number = [&](const char* key, float value, float def) {
        if (value != def)
            settings[key] = value;
    };
    number("minSwipe", s.minSwipe, d.minSwipe);
    number("doubleTapTime", s.doubleTapTime, d.doubleTapTime);
    if (s.blockRot)
        settings["blockRot"] = true;
    number("speed", s.speed, d.speed);
    number("speedFocusAstornaut", s.speedFocusAstornaut, d.speedFocusAstornaut);
    number("zRotSpeed", s.zRotSpeed, d.zRotSpeed);
    number("holdRotSpeed", s.holdRotSpeed, d.holdRotSpeed);
    number("CubeRotationSpeed", s.CubeRotationSpeed, d.CubeRotationSpeed);
    number("walkSpeed", s.walkSpeed, d.walkSpeed);
    number("rotSpeed", s.rotSpeed, d.rotSpeed);
    // Three numbers in braces become a JSON array, not an object.
    if (s.camera)
        settings["camera"] = {(*s.camera)[0], (*s.camera)[1], (*s.camera)[2]};
    return settings;
}

OrderedJson TutorialStepJson(const TutorialStep& step)
{
    // Both tables are indexed by the enum's numeric value, so they must keep the order of the
    // enumerators, and a new enumerator needs its word here or the lookup runs past the end.
    static const char* const inputs[] = {"click", "swipe", "move", "display"};
    static const char* const hints[] = {"tap", "swipe", "drag", "ship"};
    OrderedJson e = OrderedJson::object();
    e["inputType"] = inputs[static_cast<int>(step.inputType)];
    if (step.clickObject)
        e["clickObject"] = TileRefText(*step.clickObject);
    if (!step.swipeObjects.empty()) {
        // Braces holding only pairs that begin with a string become a JSON object, so each swipe
        // is an object with two keys, not a list of lists.
        OrderedJson list = OrderedJson::array();
        for (const auto& sw : step.swipeObjects)
            list.push_back({{"startObject", TileRefText(sw.startObject)}, {"endObject", TileRefText(sw.endObject)}});
        e["swipeObjects"] = list;
    }
    if (!step.objectsToDisplay.empty()) {
        OrderedJson list = OrderedJson::array();
        for (const auto& h : step.objectsToDisplay) {
            OrderedJson hint = OrderedJson::object();
            hint["kind"] = hints[static_cast<int>(h.kind)];
            if (h.tile)
                hint["tile"] = TileRefText(*h.tile);
            if (h.to)
                hint["to"] = TileRefText(*h.to);
            if (!h.text.empty())
                hint["text"] = h.text;
            list.push_back(hint);
        }
        e["objectsToDisplay"] = list;
    }
    if (step.startDelaySeconds != 0)
        e["startDelaySeconds"] = step.startDelaySeconds;
    return e;
}

OrderedJson ChallengesJson(const std::vector<LevelChallenge>& challenges)
{
    OrderedJson list = OrderedJson::array();
    for (const auto& c : challenges) {
        OrderedJson e = OrderedJson::object();
        e["requirementType"] = c.requirementType;
        // A value set on a "Stars" challenge does not reach the file.
        if (c.requirementType != "Stars")
            e["value"] = c.value;
        e["expReward"] = c.expReward;
        list.push_back(e);
    }
    return list;
}

OrderedJson SolutionJson(const LevelSolution& solution)
{
    OrderedJson actions = OrderedJson::array();
    for (const auto& a : solution.actions)
        actions.push_back(LevelParser::ActionText(a));
    // These keys and their order match the entry StoreSolution builds; change both together.
    return {{"twists", solution.twists}, {"optimal", solution.optimal}, {"actions", actions}};
}

OrderedJson DeviceJson(const LevelDevice& dev)
{
    OrderedJson e = OrderedJson::object();
    e["type"] = dev.type;
    if (!dev.id.empty())
        e["id"] = dev.id;
    for (const auto& field : dev.fields) {
        // Named, not a structured binding: lambdas cannot capture those in every compiler we use.
        const std::string& name = field.first;
        // The field's variant decides the form: a tile reference becomes its text, a list of them
        // a list of texts, and any other type goes through the JSON library's own conversion. A
        // new type in the variant must be convertible or this does not compile.
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, TileRef>)
                    e[name] = TileRefText(v);
                else if constexpr (std::is_same_v<V, std::vector<TileRef>>) {
                    OrderedJson refs = OrderedJson::array();
                    for (const auto& r : v)
                        refs.push_back(TileRefText(r));
                    e[name] = refs;
                } else
                    e[name] = v;
            },
            field.second);
    }
    return e;
}

}  // namespace

// Parts that are empty are left out instead of written as empty lists, while format, id, size,
// tiles, astronaut and ship are written unconditionally.
std::string LevelWriter::ToJson(const LevelFile& level)
{
    OrderedJson root = OrderedJson::object();
    root["format"] = level.formatVersion;
    root["id"] = level.id;
    if (!level.theme.empty())
        root["theme"] = level.theme;
    if (!level.name.empty())
        root["name"] = level.name;
    root["size"] = level.size;
    root["tiles"] = TilesJson(level.tiles);
    root["astronaut"] = TileRefText(level.astronaut);
    root["ship"] = {{"tile", TileRefText(level.ship.at)}, {"flag", TileRefText(level.ship.flag)}};
    if (!level.stars.empty())
        root["stars"] = StarsJson(level.stars);
    // SettingsJson gives an empty object when nothing differs from the defaults, and then the key
    // is dropped too.
    if (OrderedJson settings = SettingsJson(level.settings); !settings.empty())
        root["settings"] = settings;
    if (!level.tutorial.empty()) {
        OrderedJson steps = OrderedJson::array();
        for (const auto& step : level.tutorial)
            steps.push_back(TutorialStepJson(step));
        root["tutorial"] = steps;
    }
    if (!level.challenges.empty())
        root["challenges"] = ChallengesJson(level.challenges);
    if (level.solution)
        root["solution"] = SolutionJson(*level.solution);
    if (!level.devices.empty()) {
        OrderedJson list = OrderedJson::array();
        for (const auto& dev : level.devices)
            list.push_back(DeviceJson(dev));
        root["devices"] = list;
    }
    std::string out;
    Lay(root, 0, 0, out);
    return out + "\n";
}

// Changes only the white space between values and keeps the key order. Text that is not JSON makes
// parse throw, and the exception passes on to the caller.
std::string LevelWriter::Layout(const std::string& json)
{
    std::string out;
    Lay(OrderedJson::parse(json), 0, 0, out);
    return out + "\n";
}

// Replaces or adds the "solution" entry and lays the whole file out anew, so hand-made line breaks
// elsewhere give way to Lay's. The file is touched only by the last step; any failure before it
// returns an error with the file unchanged.
Result<void> LevelWriter::StoreSolution(const std::string& path, const LevelSolution& solution)
{
    auto text = FileIO::ReadText(path);
    if (!text)
        return text.TakeError();
    OrderedJson root;
    try {
        root = OrderedJson::parse(*text);
    } catch (const std::exception& e) {
        return Error{std::string("not valid JSON: ") + e.what()};
    }
    // Valid JSON may still be a list or a number, and a string key on those would throw below,
    // outside the try.
    if (!root.is_object())
        return Error{"not a level file"};
    OrderedJson actions = OrderedJson::array();
    for (const auto& a : solution.actions)
        actions.push_back(LevelParser::ActionText(a));
    OrderedJson entry = OrderedJson::object();
    entry["twists"] = solution.twists;
    entry["optimal"] = solution.optimal;
    entry["actions"] = actions;
    // An existing entry keeps its place among the keys; a new one is added at the end.
    root["solution"] = entry;
    std::string out;
    Lay(root, 0, 0, out);
    out += "\n";
    return FileIO::WriteAtomically(path, out);
}
