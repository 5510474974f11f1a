// Level file reading: a SAX pass that builds the JSON tree while catching duplicate keys (two
// "astronaut" entries are two astronauts, which plain JSON would silently merge), then a walk over
// the tree that checks each key's type and fills a LevelFile.
#include "levels/LevelParser.h"

#include "levels/DeviceSchema.h"
#include "progression/LevelId.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

using Json = nlohmann::json;

namespace {

// The limit counts containers open at once: the sixty-fourth nested one is still accepted and the
// next is refused in Open.
constexpr int maxDepth = 64;

// Builds the tree like nlohmann's own DOM parser, and reports repeated keys and hostile nesting.
class CheckingSax : public nlohmann::json_sax<Json> {
public:
    // The list belongs to the caller and must outlive this object. Parse passes the same list on
    // to the Reader, so issues from both passes end up together, in the order they were found.
    explicit CheckingSax(std::vector<LevelIssue>& issues) : issues(issues) {}
    Json root;
    // Set when the tree is unusable, by a syntax error or too deep nesting. A repeated key does
    // not set it, so the walk still runs and can report further faults in the same go.
    bool failed = false;

    // The value handlers return true, which tells the parser to go on; false would end the parse.
    bool null() override { return Put(Json(nullptr)); }
    bool boolean(bool v) override { return Put(Json(v)); }
    bool number_integer(number_integer_t v) override { return Put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Put(Json(v)); }
    bool string(string_t& v) override { return Put(Json(v)); }
    // JSON text has no binary values. The interface demands the handler, so it stores a null.
    bool binary(binary_t&) override { return Put(Json(nullptr)); }
    // The size argument is ignored, because the text does not announce how many entries follow.
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override
    {
        // A key arrives only inside an object, whose frame Open has pushed, so the stack is not
        // empty here.
        Frame& f = stack.back();
        // insert gives false for a key already seen in this object. The parse goes on, and Place
        // then overwrites the earlier value, so the last one stays in the tree beside the recorded
        // issue.
        if (!f.keys.insert(k).second) {
            const std::string path = Join(f.path, k);
            issues.push_back({path, "\"" + k + "\" is given twice in the same object" +
                                        (k == "astronaut" ? " (a level has exactly one astronaut)" : "") + "; keep one"});
        }
        // One string is enough for all depths: the value follows its key at once, and Place uses
        // the name before a nested object can bring keys of its own.
        pendingKey = k;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override
    {
        failed = true;
        std::string what = ex.what();
        // nlohmann's text starts with "[json.exception.parse_error.101] parse error at line 3, ...".
        if (auto p = what.find("] "); p != std::string::npos)
            what = what.substr(p + 2);
        // The path is empty because the fault concerns the whole text and not one key.
        issues.push_back({"", "not valid JSON (byte " + std::to_string(position) + "): " + what});
        // False ends the parse, so a file yields at most one syntax error.
        return false;
    }

private:
    // One container still being filled. node points into the tree under root, and it stays valid
    // because a parent gets no new entry until its open child is closed. keys stays empty for an
    // array.
    struct Frame {
        Json* node;
        std::string path;
        std::set<std::string> keys;
    };
    std::vector<LevelIssue>& issues;
    // The innermost open container is last. An empty stack means that the next value is the root.
    std::vector<Frame> stack;
    std::string pendingKey;

    // The root's path is empty, so a key there stands alone, as in "ship"; deeper ones are joined
    // by a dot, as in "ship.flag".
    static std::string Join(const std::string& base, const std::string& key) { return base.empty() ? key : base + "." + key; }
    // Places a value in the container being built; returns where it went, and its path.
    Json* Place(Json value, std::string* path)
    {
        // With no container open the value is the whole document. It may be a plain number or text
        // here; Parse refuses such a root later.
        if (stack.empty()) {
            root = std::move(value);
            *path = "";
            return &root;
        }
        Frame& f = stack.back();
        if (f.node->is_object()) {
            *path = Join(f.path, pendingKey);
            // The lookup creates the entry, or finds the earlier one when the key is repeated.
            Json& slot = (*f.node)[pendingKey];
            slot = std::move(value);
            return &slot;
        }
        *path = f.path + "[" + std::to_string(f.node->size()) + "]";
        // The index in the path was read from the size before this push, so it counts from 0: the
        // second entry of "tiles" is "tiles[1]".
        f.node->push_back(std::move(value));
        // The pointer holds until the array grows again, which is long enough for Open to fill the
        // new child.
        return &f.node->back();
    }
    bool Put(Json value)
    {
        std::string path;
        // A plain value opens no frame, so its path is not kept.
        Place(std::move(value), &path);
        return true;
    }
    bool Open(Json value)
    {
        // The depth is tested before the value is placed, so the container that is too deep never
        // enters the tree. The parser does not call parse_error for this stop, hence failed is set
        // by hand.
        if (stack.size() >= maxDepth) {
            failed = true;
            issues.push_back({"", "nested more than " + std::to_string(maxDepth) + " levels deep"});
            return false;
        }
        std::string path;
        // The empty container goes into the tree first and the frame points at it there. Its
        // children are thus written straight into place and nothing needs copying when it closes.
        Json* node = Place(std::move(value), &path);
        stack.push_back({node, path, {}});
        return true;
    }
    bool Close()
    {
        // The container already sits in its parent, so closing it only drops the frame.
        if (!stack.empty())
            stack.pop_back();
        return true;
    }
};

std::string Describe(const Json& j)
{
    // The words complete sentences such as "must be a whole number, not a text". Numbers are
    // quoted with their value, since the value itself is often what is wrong.
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "the number " + j.dump();
    default: return "the number " + j.dump();
    }
}

// The walk over the tree. Each reader records an issue and returns none for a value it cannot use.
class Reader {
public:
    // Held by reference to the list in Parse's result. There is no constructor, so Parse sets it
    // with braces.
    std::vector<LevelIssue>& issues;

    void Fault(const std::string& path, const std::string& message) { issues.push_back({path, message}); }

    // Both forms of At build the paths shown to the level's writer, and they nest: At(At("tiles",
    // 2), "turn") gives "tiles[2].turn".
    static std::string At(const std::string& base, const std::string& key) { return base.empty() ? key : base + "." + key; }
    static std::string At(const std::string& base, size_t index) { return base + "[" + std::to_string(index) + "]"; }

    // Unknown keys are faults: a misspelt key would otherwise be ignored silently.
    void Keys(const Json& obj, const std::string& path, std::initializer_list<const char*> allowed)
    {
        // obj must be an object, because asking an array's iterator for a key throws. Callers
        // below therefore test with Object first, and Parse does it for the root.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* a : allowed)
                known = known || it.key() == a;
            if (!known) {
                // The message lists the permitted keys, so a misspelling can be put right without
                // looking elsewhere.
                std::string list;
                for (const char* a : allowed)
                    list += (list.empty() ? "" : ", ") + std::string(a);
                Fault(At(path, it.key()), "unknown key \"" + it.key() + "\" (known here: " + list + ")");
            }
        }
    }

    const Json* Member(const Json& obj, const char* key, const std::string& path, bool required)
    {
        // A key written with the value null counts as present. It is passed on and fails the type
        // check of whichever reader gets it.
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required)
                Fault(At(path, key), std::string("missing: \"") + key + "\" is required");
            // Null means absent. The fault, if the key was required, is already recorded, so
            // callers add none of their own.
            return nullptr;
        }
        // The pointer leads into the parsed tree, which is not changed during the walk.
        return &*it;
    }

    std::optional<long long> Integer(const Json& j, const std::string& path, long long lo, long long hi, const std::string& what)
    {
        // This test holds for signed and unsigned integers alike.
        if (j.is_number_integer()) {
            // An unsigned value above 2^62 might turn negative as a long long and slip into the
            // range. It is replaced by hi + 1, which the next test refuses, so hi must be below
            // the largest long long. The message still quotes the number as written.
            const long long v = j.is_number_unsigned() && j.get<unsigned long long>() > 1ull << 62 ? hi + 1 : j.get<long long>();
            if (v < lo || v > hi) {
                Fault(path, what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + j.dump());
                return std::nullopt;
            }
            return v;
        }
        // Numbers written with a point are accepted when they are whole: 3.0 passes as 3, while
        // 2.5 is refused here.
        if (j.is_number_float() && std::floor(j.get<double>()) != j.get<double>()) {
            Fault(path, what + " must be a whole number, not " + j.dump());
            return std::nullopt;
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            // The range is tested on the double before the cast, since casting a value like 1e30
            // to long long is undefined.
            if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
                Fault(path, what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + j.dump());
                return std::nullopt;
            }
            return static_cast<long long>(d);
        }
        Fault(path, what + " must be a whole number, not " + Describe(j));
        return std::nullopt;
    }

    std::optional<double> Number(const Json& j, const std::string& path, double lo, double hi, const std::string& what)
    {
        // Whole numbers pass too, so a setting may be written 4 or 4.0.
        if (!j.is_number()) {
            Fault(path, what + " must be a number, not " + Describe(j));
            return std::nullopt;
        }
        const double v = j.get<double>();
        // Written as "not inside" rather than "below or above", so that a NaN would fail as well.
        if (!(v >= lo && v <= hi)) {
            // A stream prints the limit 0.001 as it is written, where std::to_string would give
            // 0.001000.
            std::ostringstream s;
            s << what << " must be from " << lo << " to " << hi << ", not " << j.dump();
            Fault(path, s.str());
            return std::nullopt;
        }
        return v;
    }

    std::optional<bool> Boolean(const Json& j, const std::string& path, const std::string& what)
    {
        // Neither 0 and 1 nor the text "true" are taken for a boolean.
        if (!j.is_boolean()) {
            Fault(path, what + " must be true or false, not " + Describe(j));
            return std::nullopt;
        }
        return j.get<bool>();
    }

    std::optional<std::string> Text(const Json& j, const std::string& path, const std::string& what)
    {
        if (!j.is_string()) {
            Fault(path, what + " must be a text in quotes, not " + Describe(j));
            return std::nullopt;
        }
        return j.get<std::string>();
    }

    std::optional<TileRef> Tile(const Json& j, const std::string& path, const std::string& what)
    {
        // A value that is no text has had its fault recorded by Text, so one mistake does not give
        // two messages.
        auto text = Text(j, path, what);
        if (!text)
            return std::nullopt;
        // Only the form is checked: "front,9,9" passes here even on a cube of size 3, as the size
        // is not known to this method.
        auto t = LevelParser::ParseTileRef(*text);
        if (!t)
            Fault(path, "\"" + *text +
                            "\" is not a tile: write face,row,col with the face one of up, down, "
                            "front, back, left, right (for example \"front,1,2\")");
        return t;
    }

    bool Object(const Json& j, const std::string& path, const std::string& what)
    {
        // Callers stop when this gives false, so one wrong type yields one fault and not a row of
        // errors about its missing keys.
        if (j.is_object())
            return true;
        Fault(path, what + " must be an object { ... }, not " + Describe(j));
        return false;
    }
    bool Array(const Json& j, const std::string& path, const std::string& what)
    {
        if (j.is_array())
            return true;
        Fault(path, what + " must be a list [ ... ], not " + Describe(j));
        return false;
    }

    // Reads a key that may be left out. The read function gets the value and its full path and
    // returns an optional. When the key is absent or the value unusable, out keeps what it held,
    // so the struct's own default stands. The cast narrows an Integer to the field's type, so the
    // range that read allows must fit it.
    template <typename T, typename F>
    void Optional(const Json& obj, const char* key, const std::string& path, T& out, F read)
    {
        if (const Json* m = Member(obj, key, path, false))
            if (auto v = read(*m, At(path, key)))
                out = static_cast<T>(*v);
    }

    void ReadTiles(const Json& list, LevelFile& level);
    void ReadStars(const Json& list, LevelFile& level);
    void ReadShip(const Json& j, LevelFile& level);
    void ReadSettings(const Json& j, LevelSettings& s);
    void ReadTutorial(const Json& list, LevelFile& level);
    std::optional<TutorialHint> ReadHint(const Json& j, const std::string& path);
    void ReadChallenges(const Json& list, LevelFile& level);
    void ReadSolution(const Json& j, LevelFile& level);
    void ReadDevices(const Json& list, LevelFile& level);
    std::optional<DeviceValue> ReadDeviceField(const Json& j, const std::string& path, const DeviceFieldSpec& spec);
    void ReadLevel(const Json& root, LevelFile& level);
};

// There are three outcomes: a shape; no shape with *none true, for a tile meant to have no road;
// and no shape with *none false, which the caller must report as unknown.
std::optional<RoadShape> ShapeOf(const std::string& s, bool* none)
{
    *none = s == "none";
    // Upper case only, as written everywhere else ("MeshS", the README).
    if (s.size() == 1 && s[0] >= 'A' && s[0] <= 'Z')
        return RoadShapeFromLetter(s[0]);
    return std::nullopt;
}

void Reader::ReadTiles(const Json& list, LevelFile& level)
{
    if (!Array(list, "tiles", "\"tiles\""))
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string p = At("tiles", i);
        const Json& t = list[i];
        if (!Object(t, p, "a tile"))
            continue;
        Keys(t, p, {"tile", "shape", "turn", "blocked"});
        LevelTile tile;
        // Tracks the tile's place alone. A bad shape, turn or blocked value records its fault
        // without marking the place unreadable.
        bool ok = true;
        if (const Json* at = Member(t, "tile", p, true)) {
            auto ref = Tile(*at, At(p, "tile"), "the tile's place");
            ok = ok && ref.has_value();
            if (ref)
                tile.at = *ref;
        } else {
            ok = false;
        }
        if (const Json* sh = Member(t, "shape", p, true)) {
            if (auto s = Text(*sh, At(p, "shape"), "the shape")) {
                bool none = false;
                tile.shape = ShapeOf(*s, &none);
                // An empty shape is a fault only when the text was not "none".
                if (!tile.shape && !none)
                    Fault(At(p, "shape"), "unknown shape '" + *s +
                                              "': use S (straight), C (corner), T (three-way), X (cross), "
                                              "D (dead end) or none");
            }
        }
        // A turn is 0 to 3 quarter turns; when left out, the tile keeps its default.
        Optional(t, "turn", p, tile.turn,
                 [&](const Json& j, const std::string& q) { return Integer(j, q, 0, 3, "the turn (quarter turns)"); });
        Optional(t, "blocked", p, tile.blocked,
                 [&](const Json& j, const std::string& q) { return Boolean(j, q, "\"blocked\""); });
        // A tile whose place is unreadable is left out so that no later check misreads it, but it
        // keeps its index: the validator's messages count entries as the file does.
        if (!ok)
            tile.at.row = -1;
        level.tiles.push_back(tile);
    }
}

void Reader::ReadStars(const Json& list, LevelFile& level)
{
    if (!Array(list, "stars", "\"stars\""))
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string p = At("stars", i);
        const Json& s = list[i];
        LevelStar star;
        // Row -1 marks an unreadable place. Setting it first means that every way out below leaves
        // the mark unless a tile was really read.
        star.at.row = -1;
        if (s.is_string()) {  // the short form: just the tile
            if (auto t = Tile(s, p, "a star"))
                star.at = *t;
            // A short form that cannot be read is still added, with its mark, so that later stars
            // keep the index they have in the file. The same holds for an entry of a wrong type
            // below.
            level.stars.push_back(star);
            continue;
        }
        if (!Object(s, p, "a star")) {
            level.stars.push_back(star);
            continue;
        }
        Keys(s, p, {"tile", "kind"});
        if (const Json* at = Member(s, "tile", p, true))
            if (auto t = Tile(*at, At(p, "tile"), "the star's tile"))
                star.at = *t;
        // The kind is optional. If it is absent or unknown the star keeps its default kind, and
        // only the unknown one is a fault.
        if (const Json* k = Member(s, "kind", p, false)) {
            if (auto text = Text(*k, At(p, "kind"), "the star's kind")) {
                if (*text == "low")
                    star.kind = StarKind::Low;
                else if (*text == "high")
                    star.kind = StarKind::High;
                else
                    Fault(At(p, "kind"), "unknown star kind \"" + *text + "\": use low or high");
            }
        }
        level.stars.push_back(star);
    }
}

void Reader::ReadShip(const Json& j, LevelFile& level)
{
    // ReadLevel has set both rows to -1 beforehand, so on this return, or after an unreadable
    // tile, the place stays marked as missing.
    if (!Object(j, "ship", "\"ship\""))
        return;
    Keys(j, "ship", {"tile", "flag"});
    if (const Json* at = Member(j, "tile", "ship", true))
        if (auto t = Tile(*at, "ship.tile", "the ship's tile"))
            level.ship.at = *t;
    // The flag is looked up directly and not through Member, so that its absence gets a message
    // saying what the flag tile is.
    if (const Json* f = j.contains("flag") ? &j["flag"] : nullptr) {
        if (auto t = Tile(*f, "ship.flag", "the flag tile"))
            level.ship.flag = *t;
    } else {
        Fault("ship.flag", "the ship has no flag tile: give \"flag\", the tile beside the ship where the flag "
                           "(BaseRocketEnd) stands");
    }
}

void Reader::ReadSettings(const Json& j, LevelSettings& s)
{
    const std::string p = "settings";
    if (!Object(j, p, "\"settings\""))
        return;
    // A key must be spelled the same here and in its reading line below. Listed here alone it
    // would be accepted and ignored; read below alone it would be reported as unknown.
    Keys(j, p,
         {"minSwipe", "doubleTapTime", "blockRot", "speed", "speedFocusAstornaut", "zRotSpeed", "holdRotSpeed",
          "CubeRotationSpeed", "walkSpeed", "rotSpeed", "camera"});
    // Makes a reader for one setting. The name is captured as a pointer, which works because each
    // call passes a literal. The lower limit of 0.001 keeps out zero and negative values.
    auto positive = [&](const char* what) {
        return [this, what](const Json& v, const std::string& q) { return Number(v, q, 0.001, 100000, what); };
    };
    Optional(j, "minSwipe", p, s.minSwipe, positive("minSwipe (pixels)"));
    Optional(j, "doubleTapTime", p, s.doubleTapTime, positive("doubleTapTime (seconds)"));
    Optional(j, "blockRot", p, s.blockRot, [&](const Json& v, const std::string& q) { return Boolean(v, q, "blockRot"); });
    Optional(j, "speed", p, s.speed, positive("speed (degrees per second)"));
    Optional(j, "speedFocusAstornaut", p, s.speedFocusAstornaut, positive("speedFocusAstornaut (degrees per second)"));
    Optional(j, "zRotSpeed", p, s.zRotSpeed, positive("zRotSpeed"));
    Optional(j, "holdRotSpeed", p, s.holdRotSpeed, positive("holdRotSpeed (degrees per second)"));
    Optional(j, "CubeRotationSpeed", p, s.CubeRotationSpeed, positive("CubeRotationSpeed"));
    Optional(j, "walkSpeed", p, s.walkSpeed, positive("walkSpeed (tiles per second)"));
    Optional(j, "rotSpeed", p, s.rotSpeed, positive("rotSpeed"));
    if (const Json* c = Member(j, "camera", p, false)) {
        const std::string q = At(p, "camera");
        // The length is tested before any entry is read, since the loop below indexes three
        // entries without looking.
        if (!c->is_array() || c->size() != 3) {
            Fault(q, "the camera position must be a list of three numbers [x, y, z]");
        } else {
            // Coordinates gather in a local array and reach the settings only when all three are
            // good, so a half-read camera is never stored.
            std::array<float, 3> pos{};
            bool ok = true;
            // The loop goes on after a bad coordinate, so that each of them is reported at once.
            for (size_t i = 0; i < 3; ++i) {
                auto v = Number((*c)[i], At(q, i), -1000, 1000, "a camera coordinate");
                ok = ok && v.has_value();
                if (v)
                    pos[i] = static_cast<float>(*v);
            }
            // The zero test needs ok, because a coordinate that failed also leaves a 0 in pos.
            if (ok && pos[0] == 0 && pos[1] == 0 && pos[2] == 0)
                Fault(q, "[0, 0, 0] means no override to the game; leave \"camera\" out instead");
            else if (ok)
                s.camera = pos;
        }
    }
}

std::optional<TutorialHint> Reader::ReadHint(const Json& j, const std::string& p)
{
    if (!Object(j, p, "a hint"))
        return std::nullopt;
    Keys(j, p, {"kind", "tile", "to", "text"});
    TutorialHint hint;
    // The kind is the one thing a hint cannot do without: if it is missing, not a text or unknown,
    // no hint is returned and ReadTutorial leaves it out.
    const Json* k = Member(j, "kind", p, true);
    if (!k)
        return std::nullopt;
    auto kind = Text(*k, At(p, "kind"), "the hint's kind");
    if (!kind)
        return std::nullopt;
    if (*kind == "tap")
        hint.kind = TutorialHintKind::Tap;
    else if (*kind == "swipe")
        hint.kind = TutorialHintKind::Swipe;
    else if (*kind == "drag")
        hint.kind = TutorialHintKind::Drag;
    else if (*kind == "ship")
        hint.kind = TutorialHintKind::Ship;
    else {
        Fault(At(p, "kind"), "unknown hint kind \"" + *kind + "\": use tap, swipe, drag or ship");
        return std::nullopt;
    }
    // An unreadable tile leaves the field empty and records a fault, but the hint itself is kept.
    // The same goes for "to" and the caption.
    if (const Json* t = Member(j, "tile", p, false))
        hint.tile = Tile(*t, At(p, "tile"), "the hint's tile");
    if (const Json* t = Member(j, "to", p, false))
        hint.to = Tile(*t, At(p, "to"), "the hint's end tile");
    if (const Json* t = Member(j, "text", p, false))
        if (auto s = Text(*t, At(p, "text"), "the caption"))
            hint.text = *s;
    return hint;
}

void Reader::ReadTutorial(const Json& list, LevelFile& level)
{
    if (!Array(list, "tutorial", "\"tutorial\""))
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string p = At("tutorial", i);
        const Json& s = list[i];
        TutorialStep step;
        if (!Object(s, p, "a tutorial step")) {
            // A step of a wrong type is replaced by a default one, so the steps after it keep
            // their place in the file's count.
            level.tutorial.push_back(step);
            continue;
        }
        Keys(s, p, {"inputType", "clickObject", "swipeObjects", "objectsToDisplay", "startDelaySeconds"});
        if (const Json* t = Member(s, "inputType", p, true)) {
            if (auto text = Text(*t, At(p, "inputType"), "the input type")) {
                // An unknown input type is reported and leaves the step's default in place; the
                // step's other keys are still read.
                if (*text == "click")
                    step.inputType = TutorialInput::Click;
                else if (*text == "swipe")
                    step.inputType = TutorialInput::Swipe;
                else if (*text == "move")
                    step.inputType = TutorialInput::Move;
                else if (*text == "display")
                    step.inputType = TutorialInput::Display;
                else
                    Fault(At(p, "inputType"), "unknown input type \"" + *text + "\": use click, swipe, move or display");
            }
        }
        if (const Json* c = Member(s, "clickObject", p, false))
            step.clickObject = Tile(*c, At(p, "clickObject"), "the tile to tap");
        if (const Json* sw = Member(s, "swipeObjects", p, false)) {
            const std::string q = At(p, "swipeObjects");
            // Swipes are added one by one, so a bad one costs only itself.
            if (Array(*sw, q, "\"swipeObjects\"")) {
                for (size_t k = 0; k < sw->size(); ++k) {
                    const std::string r = At(q, k);
                    const Json& e = (*sw)[k];
                    if (!Object(e, r, "a swipe"))
                        continue;
                    Keys(e, r, {"startObject", "endObject"});
                    const Json* a = Member(e, "startObject", r, true);
                    const Json* b = Member(e, "endObject", r, true);
                    // Both ends are read before either is judged, so two bad tiles give two
                    // faults. The swipe is kept only when both are good.
                    auto ta = a ? Tile(*a, At(r, "startObject"), "the swipe's first tile") : std::nullopt;
                    auto tb = b ? Tile(*b, At(r, "endObject"), "the swipe's second tile") : std::nullopt;
                    if (ta && tb)
                        step.swipeObjects.push_back({*ta, *tb});
                }
            }
        }
        if (const Json* d = Member(s, "objectsToDisplay", p, false)) {
            const std::string q = At(p, "objectsToDisplay");
            if (Array(*d, q, "\"objectsToDisplay\""))
                for (size_t k = 0; k < d->size(); ++k)
                    if (auto h = ReadHint((*d)[k], At(q, k)))
                        step.objectsToDisplay.push_back(*h);
        }
        Optional(s, "startDelaySeconds", p, step.startDelaySeconds,
                 [&](const Json& v, const std::string& q) { return Integer(v, q, 0, 60, "startDelaySeconds"); });
        level.tutorial.push_back(step);
    }
}

void Reader::ReadChallenges(const Json& list, LevelFile& level)
{
    if (!Array(list, "challenges", "\"challenges\""))
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string p = At("challenges", i);
        const Json& c = list[i];
        LevelChallenge challenge;
        if (!Object(c, p, "a challenge")) {
            // A default challenge stands in for the unreadable entry, to keep the index of those
            // that follow.
            level.challenges.push_back(challenge);
            continue;
        }
        Keys(c, p, {"requirementType", "value", "expReward"});
        if (const Json* t = Member(c, "requirementType", p, true)) {
            if (auto text = Text(*t, At(p, "requirementType"), "the challenge type")) {
                // A negative code means that the type is not known. The level keeps the type's
                // text, not the code.
                if (ChallengeTypeCode(*text) < 0)
                    Fault(At(p, "requirementType"), "unknown challenge type \"" + *text +
                                                        "\": use MaxTime, Stars, MaxTwists, MinTwists, EqualTwists, "
                                                        "CrackedIceTiles or UsePortals");
                else
                    challenge.requirementType = *text;
            }
        }
        // A "Stars" challenge may leave its value out; the other types may not. The type must
        // therefore be read before this line.
        if (const Json* v = Member(c, "value", p, challenge.requirementType != "Stars"))
            if (auto n = Integer(*v, At(p, "value"), 0, 100000, "the challenge's value"))
                challenge.value = static_cast<int>(*n);
        // The reward is required for every type, so a challenge cannot lose it by oversight.
        if (const Json* e = Member(c, "expReward", p, true))
            if (auto n = Integer(*e, At(p, "expReward"), 0, 100000, "the experience reward"))
                challenge.expReward = static_cast<int>(*n);
        level.challenges.push_back(challenge);
    }
}

void Reader::ReadSolution(const Json& j, LevelFile& level)
{
    if (!Object(j, "solution", "\"solution\""))
        return;
    Keys(j, "solution", {"twists", "optimal", "actions"});
    // The solution is filled locally and handed over at the end even when parts of it were faulty;
    // the recorded issues tell that it is incomplete. Nothing here tests whether the actions solve
    // the level.
    LevelSolution solution;
    if (const Json* t = Member(j, "twists", "solution", true))
        if (auto n = Integer(*t, "solution.twists", 0, 1000, "the number of twists"))
            solution.twists = static_cast<int>(*n);
    Optional(j, "optimal", "solution", solution.optimal,
             [&](const Json& v, const std::string& q) { return Boolean(v, q, "\"optimal\""); });
    if (const Json* a = Member(j, "actions", "solution", true)) {
        if (Array(*a, "solution.actions", "the actions")) {
            for (size_t i = 0; i < a->size(); ++i) {
                const std::string p = At("solution.actions", i);
                // A bad action is reported and skipped, so the actions after it are checked as
                // well. Each fault's path carries the index from the file.
                auto text = Text((*a)[i], p, "an action");
                if (!text)
                    continue;
                // ParseAction knows best what is wrong with the text, so its own words become the
                // message.
                std::string why;
                if (auto action = LevelParser::ParseAction(*text, &why))
                    solution.actions.push_back(*action);
                else
                    Fault(p, why);
            }
        }
    }
    level.solution = solution;
}

std::optional<DeviceValue> Reader::ReadDeviceField(const Json& j, const std::string& p, const DeviceFieldSpec& spec)
{
    const std::string what = "\"" + spec.name + "\"";
    // Shared by the single side and the list of sides. Text has already reported a value that is
    // no text, so only an unknown word is reported here.
    auto directions = [&](const Json& v, const std::string& q) -> std::optional<std::string> {
        auto text = Text(v, q, "a side");
        if (text && !DeviceSchema::IsDirection(*text)) {
            Fault(q, "unknown side \"" + *text + "\": use north, east, south or west (the tile's own road frame)");
            return std::nullopt;
        }
        return text;
    };
    // The field's kind in the schema chooses the reader, and with it the type held in the
    // DeviceValue. An unusable value gives none, with its fault recorded by the reader.
    switch (spec.kind) {
    case DeviceFieldKind::Bool:
        if (auto v = Boolean(j, p, what))
            return DeviceValue{*v};
        return std::nullopt;
    case DeviceFieldKind::Int:
        // The schema's limits are cast to whole numbers here, and they must fit an int, as the
        // accepted value is narrowed to one.
        if (auto v = Integer(j, p, static_cast<long long>(spec.min), static_cast<long long>(spec.max), what))
            return DeviceValue{static_cast<int>(*v)};
        return std::nullopt;
    case DeviceFieldKind::Float:
        if (auto v = Number(j, p, spec.min, spec.max, what))
            return DeviceValue{*v};
        return std::nullopt;
    case DeviceFieldKind::String:
        if (auto v = Text(j, p, what))
            return DeviceValue{*v};
        return std::nullopt;
    case DeviceFieldKind::Tile:
        if (auto v = Tile(j, p, what))
            return DeviceValue{*v};
        return std::nullopt;
    case DeviceFieldKind::Direction:
        if (auto v = directions(j, p))
            return DeviceValue{*v};
        return std::nullopt;
    case DeviceFieldKind::TileList:
    // Both kinds of list share the checks on length; only the reading of an entry differs.
    case DeviceFieldKind::DirectionList: {
        if (!Array(j, p, what))
            return std::nullopt;
        // A count above 0 demands exactly that many entries: with a count of 2, a list of three is
        // refused. Any other count leaves the length open.
        if (spec.count > 0 && j.size() != static_cast<size_t>(spec.count)) {
            Fault(p, what + " must list exactly " + std::to_string(spec.count) + " entries, not " + std::to_string(j.size()));
            return std::nullopt;
        }
        // This matters for lists of open length, which would otherwise be accepted with nothing in
        // them.
        if (j.empty()) {
            Fault(p, what + " must list at least one entry");
            return std::nullopt;
        }
        std::vector<TileRef> tiles;
        std::vector<std::string> sides;
        // The entries are all read so that each bad one is reported, but a single bad one discards
        // the whole list. A shortened list could break the demanded count.
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            if (spec.kind == DeviceFieldKind::TileList) {
                auto t = Tile(j[i], At(p, i), "a tile");
                ok = ok && t.has_value();
                if (t)
                    tiles.push_back(*t);
            } else {
                auto d = directions(j[i], At(p, i));
                ok = ok && d.has_value();
                if (d)
                    sides.push_back(*d);
            }
        }
        if (!ok)
            return std::nullopt;
        // Only the vector that belongs to this kind was filled; the other one is empty.
        if (spec.kind == DeviceFieldKind::TileList)
            return DeviceValue{tiles};
        return DeviceValue{sides};
    }
    }
    return std::nullopt;
}

void Reader::ReadDevices(const Json& list, LevelFile& level)
{
    if (!Array(list, "devices", "\"devices\""))
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string p = At("devices", i);
        const Json& d = list[i];
        LevelDevice device;
        if (!Object(d, p, "a device")) {
            // The unreadable entry is kept as a default device, so that the index of the next ones
            // still matches the file.
            level.devices.push_back(device);
            continue;
        }
        const Json* t = Member(d, "type", p, true);
        auto type = t ? Text(*t, At(p, "type"), "the device type") : std::nullopt;
        // The type must be settled first, since it decides which fields are allowed.
        const DeviceTypeSpec* spec = type ? DeviceSchema::Find(*type) : nullptr;
        if (type && !spec)
            Fault(At(p, "type"), "unknown device type \"" + *type + "\" (known types: " + DeviceSchema::TypeList() + ")");
        // Without a known type the fields cannot be judged. The device is added without its type,
        // and its other keys are passed over rather than reported as unknown.
        if (!spec) {
            level.devices.push_back(device);
            continue;
        }
        device.type = *type;
        if (const Json* id = Member(d, "id", p, false))
            if (auto text = Text(*id, At(p, "id"), "the device's id"))
                device.id = *text;
        // Keys cannot be used here, as it takes a list fixed in the code while these names come
        // from the schema. "type" and "id" belong to every device and are skipped.
        for (auto it = d.begin(); it != d.end(); ++it) {
            if (it.key() == "type" || it.key() == "id")
                continue;
            bool known = false;
            for (const auto& f : spec->fields)
                known = known || f.name == it.key();
            if (!known) {
                // The names are gathered for the message only, with the two common keys first.
                std::string names = "type, id";
                for (const auto& f : spec->fields)
                    names += ", " + f.name;
                Fault(At(p, it.key()), "a " + spec->type + " has no field \"" + it.key() + "\" (its fields: " + names + ")");
            }
        }
        // Going by the schema and not by the file also finds required fields that are missing, and
        // gives absent ones their defaults.
        for (const auto& f : spec->fields) {
            const Json* m = Member(d, f.name.c_str(), p, f.required);
            if (m) {
                // A value that is present but wrong leaves the field unset. It is not replaced by
                // the default, which applies only to a key that is absent.
                if (auto v = ReadDeviceField(*m, At(p, f.name), f))
                    device.fields[f.name] = *v;
            } else if (f.defaultValue) {
                device.fields[f.name] = *f.defaultValue;
            }
        }
        level.devices.push_back(device);
    }
}

void Reader::ReadLevel(const Json& root, LevelFile& level)
{
    // The root's path is empty, so a stray key here is reported by its bare name.
    Keys(root, "",
         {"format", "id", "planet", "theme", "name", "size", "tiles", "astronaut", "ship", "stars", "settings", "tutorial",
          "challenges", "solution", "devices"});
    if (const Json* f = Member(root, "format", "", true)) {
        // Another whole number gets a message about the version. Anything else, such as a text,
        // goes through Integer for the usual type fault. In either case the rest of the file is
        // still read and checked.
        if (f->is_number_integer() && f->get<long long>() != 1)
            Fault("format", "unknown format version " + f->dump() + ": this game reads format 1");
        else if (auto v = Integer(*f, "format", 1, 1, "the format version"))
            level.formatVersion = static_cast<int>(*v);
    }
    if (const Json* f = Member(root, "id", "", true))
        if (auto v = Integer(*f, "id", 101, 520, "the level id"))
            level.id = static_cast<int>(*v);
    // The planet follows from the id unless the file gives one below, so the id has to be read
    // first. With an unreadable id it comes from the default id.
    level.planet = LevelId::Planet(level.id);
    if (const Json* f = Member(root, "planet", "", false))
        if (auto v = Integer(*f, "planet", 1, 5, "the planet"))
            level.planet = static_cast<int>(*v);
    if (const Json* f = Member(root, "theme", "", false))
        if (auto v = Text(*f, "theme", "the theme"))
            level.theme = *v;
    if (const Json* f = Member(root, "name", "", false))
        if (auto v = Text(*f, "name", "the name"))
            level.name = *v;
    if (const Json* f = Member(root, "size", "", true))
        if (auto v = Integer(*f, "size", 1, 99, "the cube size"))
            level.size = static_cast<int>(*v);
    if (const Json* f = Member(root, "tiles", "", true))
        ReadTiles(*f, level);
    // Row -1 is set before the key is read, so a missing or unreadable astronaut cannot pass for
    // one standing on a real tile.
    level.astronaut.row = -1;
    if (const Json* f = Member(root, "astronaut", "", true)) {
        // A list here is the most natural way to try to place two astronauts.
        if (f->is_array())
            Fault("astronaut", "a level has exactly one astronaut: give one tile, not a list");
        else if (auto t = Tile(*f, "astronaut", "the astronaut's tile"))
            level.astronaut = *t;
    }
    // Both marks must be set before ReadShip, which writes a place only when it could read it.
    level.ship.at.row = -1;
    level.ship.flag.row = -1;
    if (const Json* f = Member(root, "ship", "", true))
        ReadShip(*f, level);
    // The keys from here on may be left out, and the level then keeps its defaults for them.
    if (const Json* f = Member(root, "stars", "", false))
        ReadStars(*f, level);
    if (const Json* f = Member(root, "settings", "", false))
        ReadSettings(*f, level.settings);
    if (const Json* f = Member(root, "tutorial", "", false))
        ReadTutorial(*f, level);
    if (const Json* f = Member(root, "challenges", "", false))
        ReadChallenges(*f, level);
    if (const Json* f = Member(root, "solution", "", false))
        ReadSolution(*f, level);
    if (const Json* f = Member(root, "devices", "", false))
        ReadDevices(*f, level);
}

std::string Trim(std::string_view s)
{
    // Only spaces and tabs are removed. A line break stays and makes the name or number it touches
    // unreadable. A text of blanks alone gives an empty string.
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return std::string(s.substr(a, b - a));
}

std::optional<int> SmallInt(const std::string& s)
{
    // Three digits at most keep the result from 0 to 999, so the sum below cannot overflow.
    if (s.empty() || s.size() > 3)
        return std::nullopt;
    int v = 0;
    for (char c : s) {
        // Signs are refused like any other character that is not a digit, so the row -1 used as a
        // mark cannot be written in a file. Leading zeros are allowed: "007" gives 7.
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::string FormatLevelIssue(std::string_view fileName, const LevelIssue& issue)
{
    std::string line(fileName);
    // A separator is written only after something, so an empty file name or path leaves no stray
    // colon. With all parts given, a line reads "draft: tiles[2].turn: ..." and ends with the
    // message.
    if (!issue.path.empty())
        line += (line.empty() ? "" : ": ") + issue.path;
    return line + (line.empty() ? "" : ": ") + issue.message;
}

std::optional<TileRef> LevelParser::ParseTileRef(std::string_view text)
{
    const auto c1 = text.find(',');
    if (c1 == std::string_view::npos)
        return std::nullopt;
    const auto c2 = text.find(',', c1 + 1);
    // There must be exactly two commas: "front,1" and "front,1,2,3" are both refused.
    if (c2 == std::string_view::npos || text.find(',', c2 + 1) != std::string_view::npos)
        return std::nullopt;
    // Each part is trimmed on its own, so "front, 1, 2" reads the same as "front,1,2".
    auto face = CubeFaceFromName(Trim(text.substr(0, c1)));
    auto row = SmallInt(Trim(text.substr(c1 + 1, c2 - c1 - 1)));
    auto col = SmallInt(Trim(text.substr(c2 + 1)));
    if (!face || !row || !col)
        return std::nullopt;
    // Row and column may lie outside the cube, since the caller's size is not known here.
    return TileRef{*face, *row, *col};
}

std::optional<SolutionAction> LevelParser::ParseAction(std::string_view text, std::string* why)
{
    const std::string s = Trim(text);
    // The verb ends at the first space. With no space the whole text is the verb and rest is
    // empty, so a bare "walk" fails on its tile and not on its verb.
    const auto space = s.find(' ');
    const std::string verb = s.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(std::string_view(s).substr(space + 1));
    // The text quotes the whole action and the part that failed. why may be null, for a caller
    // that needs no reason.
    auto tile = [&](const std::string& t, const char* role) -> std::optional<TileRef> {
        auto ref = ParseTileRef(t);
        if (!ref && why)
            *why = "\"" + s + "\": " + role + " \"" + t + "\" is not a tile (face,row,col)";
        return ref;
    };
    SolutionAction action;
    // Walking and turning are written alike, a verb and one tile, and differ only in the kind.
    if (verb == "walk" || verb == "turn-to") {
        action.kind = verb == "walk" ? SolutionActionKind::Walk : SolutionActionKind::TurnTo;
        auto t = tile(rest, "the tile");
        if (!t)
            return std::nullopt;
        action.tile = *t;
        return action;
    }
    if (verb == "twist") {
        action.kind = SolutionActionKind::Twist;
        // The plain arrow is tried first. Its text is kept in a variable because the arrow sign is
        // three bytes long and the plain one two, and the second tile begins after whichever was
        // found.
        std::string arrow = "->";
        auto at = rest.find(arrow);
        if (at == std::string::npos) {
            arrow = "\xE2\x86\x92";  // the arrow sign, as people write it by hand
            at = rest.find(arrow);
        }
        if (at == std::string::npos) {
            if (why)
                *why = "\"" + s + "\": a twist is written \"twist A->B\" (pressed tile, then its neighbour)";
            return std::nullopt;
        }
        // In "front,1,2->front,1,1" the arrow is at 9, so the first tile is the text before it and
        // the second starts at 11. Blanks around the arrow are trimmed away.
        auto a = tile(Trim(std::string_view(rest).substr(0, at)), "the pressed tile");
        if (!a)
            return std::nullopt;
        auto b = tile(Trim(std::string_view(rest).substr(at + arrow.size())), "the end tile");
        if (!b)
            return std::nullopt;
        action.tile = *a;
        action.to = *b;
        return action;
    }
    // No branch above took the verb. Verbs must match exactly, so "Walk" ends up here too.
    if (why)
        *why = "\"" + s + "\": unknown action \"" + verb + "\" (use twist A->B, walk T or turn-to T)";
    return std::nullopt;
}

std::string LevelParser::ActionText(const SolutionAction& action)
{
    // Writes the form ParseAction reads, with the plain arrow it looks for first. A change to the
    // wording must be made in both.
    switch (action.kind) {
    case SolutionActionKind::Twist: return "twist " + TileRefText(action.tile) + "->" + TileRefText(action.to);
    case SolutionActionKind::Walk: return "walk " + TileRefText(action.tile);
    case SolutionActionKind::TurnTo: return "turn-to " + TileRefText(action.tile);
    }
    return "";
}

LevelParse LevelParser::Parse(std::string_view text)
{
    LevelParse result;
    try {
        // The issues go straight into the result, so those found before a failure are returned
        // with it.
        CheckingSax sax(result.issues);
        // The last argument makes the parser strict: anything but blanks after the closing brace
        // is an error.
        const bool ok = Json::sax_parse(text.begin(), text.end(), &sax, Json::input_format_t::json, true);
        // After a syntax error the tree is only partly built, so it is not walked and no level is
        // returned.
        if (!ok || sax.failed)
            return result;
        // ReadLevel looks up keys at once, so a list or a plain value must be turned away before
        // it.
        if (!sax.root.is_object()) {
            result.issues.push_back({"", "a level file is one JSON object { ... }, not " + Describe(sax.root)});
            return result;
        }
        LevelFile level;
        Reader reader{result.issues};
        reader.ReadLevel(sax.root, level);
        // The level is handed over even when the walk recorded faults, which lets a caller check
        // it further. Having a level therefore does not mean that the file is valid: issues must
        // be looked at too.
        result.level = std::move(level);
    } catch (const std::exception& e) {
        // The reader checks every type before reading it; this is the last line of defence.
        result.issues.push_back({"", std::string("could not be read: ") + e.what()});
        // The issues found so far are kept, but no level is returned after an exception.
        result.level.reset();
    }
    return result;
}

LevelParse LevelParser::ParseFile(const std::string& path)
{
    // Binary mode leaves line ends untouched, so the byte position in a syntax error fits the file
    // on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LevelParse result;
        result.issues.push_back({"", "cannot open the file"});
        return result;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Only a failed read counts here. An empty file passes on as an empty text, which Parse
    // reports as invalid JSON.
    if (in.bad()) {
        LevelParse result;
        result.issues.push_back({"", "cannot read the file"});
        return result;
    }
    // Errors in opening, reading and parsing all come back as issues, so callers need no other way
    // to handle them.
    return Parse(buffer.str());
}
