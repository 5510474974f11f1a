// LevelFile: the plain data of one level file, content/levels/<id>.json, as the parser hands it to
// the level builder, the solver and the tools. content/README.md documents every field and the
// geometry of faces, rows and columns; this header is that document in C++.
#pragma once
#include "platform/nav/RoadShape.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The six sides of the cube, named in the cube's own frame (y up). The cube root's frame is the
// world frame when the level starts; tile names always refer to cube-local places.
enum class CubeFace : uint8_t { Up, Down, Front, Back, Left, Right };
inline constexpr int CubeFaceCount = 6;

// One place on the cube's surface: a face and a row and column on it. Row 0 is the row seen at the
// top when looking at the face from outside, column 0 the leftmost (see content/README.md for
// each face in world terms). Written "front,1,2" in the file.
struct TileRef {
    CubeFace face = CubeFace::Front;
    int row = 0;
    int col = 0;

    friend bool operator==(const TileRef& a, const TileRef& b) { return a.face == b.face && a.row == b.row && a.col == b.col; }
    friend bool operator!=(const TileRef& a, const TileRef& b) { return !(a == b); }
    friend bool operator<(const TileRef& a, const TileRef& b)
    {
        if (a.face != b.face)
            return a.face < b.face;
        if (a.row != b.row)
            return a.row < b.row;
        return a.col < b.col;
    }
};

// One outer tile. Places the file does not list are bare ground: a tile without a road.
struct LevelTile {
    TileRef at;
    std::optional<RoadShape> shape;  // none: no road, nothing walks here
    int turn = 0;                    // quarter turns 0-3, clockwise seen from outside
    bool blocked = false;            // a road block ("RoadBlockade") stands on the road
};

enum class StarKind : uint8_t { Low, High };  // tags "StarCollider" / "StarColliderHigh"

struct LevelStar {
    TileRef at;
    StarKind kind = StarKind::Low;
};

// The ship stands on `at`; `flag` is the tile beside it that carries the flag ("BaseRocketEnd").
struct LevelShip {
    TileRef at;
    TileRef flag;
};

// Per-level values of the cube, the input and the astronaut. Every field has a default, so a
// file gives only what it changes.
struct LevelSettings {
    float minSwipe = 30.0f;              // pixels of travel before a press is a swipe
    float doubleTapTime = 0.3f;          // seconds
    bool blockRot = false;               // no turning of the whole planet
    float speed = 360.0f;                // twist, degrees per second
    float speedFocusAstornaut = 240.0f;  // turn-to-the-astronaut, degrees per second
    // Two-finger turn factor: the turn is the fingers' angle x this x frame time x 100 degrees,
    // so 34 turns the planet with the fingers at 60 frames a second (1 barely moved it).
    float zRotSpeed = 34.0f;
    float holdRotSpeed = 90.0f;       // held rotation, degrees per second
    float CubeRotationSpeed = 20.0f;  // drag factor
    float walkSpeed = 2.5f;           // astronaut, tiles per second
    float rotSpeed = 60.0f;           // astronaut model turn factor
    // Camera position override (the camera's manualOverWrite); none: the planet's position.
    std::optional<std::array<float, 3>> camera;
};

enum class TutorialInput : uint8_t { Click = 0, Swipe = 1, Move = 2, Display = 3 };  // userInputType

// A hint drawn while a tutorial step is current (a pulsing hand or arrow made in code).
enum class TutorialHintKind : uint8_t {
    Tap,    // a hand tapping `tile`
    Swipe,  // an arrow from `tile` to `to`
    Drag,   // a hand dragging across empty space (turn the planet)
    Ship,   // the ship's hint: stars first (on `tile`, the ship's tile)
};

struct TutorialHint {
    TutorialHintKind kind = TutorialHintKind::Tap;
    std::optional<TileRef> tile;
    std::optional<TileRef> to;
    std::string text;  // optional caption
};

struct TutorialSwipe {
    TileRef startObject;
    TileRef endObject;
};

// One step of the scripted tutorial (PlayerInputDataTutorial).
struct TutorialStep {
    TutorialInput inputType = TutorialInput::Click;
    std::optional<TileRef> clickObject;       // click steps
    std::vector<TutorialSwipe> swipeObjects;  // swipe steps: the accepted swipes
    std::vector<TutorialHint> objectsToDisplay;
    int startDelaySeconds = 0;
};

// One challenge of the level's catalogue entry. `requirementType` is the ChallengeType name
// ("MaxTime", "Stars", "MaxTwists", "MinTwists", "EqualTwists", "CrackedIceTiles", "UsePortals").
struct LevelChallenge {
    std::string requirementType;
    int value = 0;
    int expReward = 0;
};

// The ChallengeType number of a name (MaxTime = 0 ... UsePortals = 6), -1 for an unknown name.
int ChallengeTypeCode(const std::string& name);

// One step of a stored solution, in the order played. Tiles name places at the moment the step
// is played (after the twists before it).
enum class SolutionActionKind : uint8_t { Twist, Walk, TurnTo };

struct SolutionAction {
    SolutionActionKind kind = SolutionActionKind::Walk;
    TileRef tile;  // twist: the pressed tile; walk: the tapped tile; turn-to: the tile to face
    TileRef to;    // twist only: the neighbouring tile the finger moves onto
};

struct LevelSolution {
    int twists = 0;        // the number of twist actions, as the solver proved or found it
    bool optimal = false;  // the solver proved no shorter solution exists
    std::vector<SolutionAction> actions;
};

// A device of the later planets (portal, ice tile, volcano, ...). Its fields are typed by the
// device's schema (levels/DeviceSchema.h); the parser has already checked names and types.
using DeviceValue = std::variant<bool, int, double, std::string, TileRef, std::vector<TileRef>, std::vector<std::string>>;

struct LevelDevice {
    std::string type;  // "portal", "iceTile", ...
    std::string id;    // optional name, unique in the level, for devices that refer to others
    std::map<std::string, DeviceValue> fields;

    const DeviceValue* Find(const std::string& name) const
    {
        auto it = fields.find(name);
        return it == fields.end() ? nullptr : &it->second;
    }
    // The device's home tile (every device type has one, named "tile").
    TileRef Tile() const
    {
        if (const auto* v = Find("tile"))
            if (const auto* t = std::get_if<TileRef>(v))
                return *t;
        return {};
    }
};

struct LevelFile {
    int formatVersion = 1;
    int id = 0;         // level id, 101-520
    int planet = 0;     // id / 100
    std::string theme;  // the planet's look, "moon", "ice", "jungle", "lava", "steam"
    std::string name;   // optional working title of the level (not shown in the game)
    int size = 3;       // cubelets per edge: 3 or 5
    std::vector<LevelTile> tiles;
    TileRef astronaut;
    LevelShip ship;
    std::vector<LevelStar> stars;
    LevelSettings settings;
    std::vector<TutorialStep> tutorial;
    std::vector<LevelChallenge> challenges;
    std::optional<LevelSolution> solution;
    std::vector<LevelDevice> devices;

    // The tile listed at `at`, or null for bare ground.
    const LevelTile* FindTile(const TileRef& at) const
    {
        for (const auto& t : tiles)
            if (t.at == at)
                return &t;
        return nullptr;
    }
};

// Text forms used in the file.
const char* CubeFaceName(CubeFace face);  // "up", "down", "front", "back", "left", "right"
std::optional<CubeFace> CubeFaceFromName(const std::string& name);
std::string TileRefText(const TileRef& t);  // "front,1,2"
