// LevelBuilder: turns a level file (content/levels/<id>.json) into the level scene — the pivot and
// the cube with its cubelets and tiles, roads, road blocks, stars, the flag, the ship, the
// astronaut, the camera and the controller — with the names, tags and layers the level's classes
// look for, and registers the scene source so that loading the scene "103" builds level 103.
// A level file that cannot be read never reaches the game: the player sees the error and goes
// back to the menu.
#pragma once
#include "levels/LevelFile.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

#include <functional>
#include <string>

class GameObject;
class Transform;
class Scene;

// Where one device of the level file goes: the tile it stands on, as the builder made it.
struct DevicePlacement {
    const LevelFile& level;
    const LevelDevice& device;
    GameObject& face;         // the tile's face (tag "Face"), child of its cubelet
    GameObject& walkPart;     // the face's first child (tag "Tile")
    GameObject* destination;  // the walk target ("tileDestination"), null on a tile never walked to
};

class LevelBuilder {
public:
    // Layers the level's ray casts and triggers rely on.
    static constexpr int tileLayer = 8;        // tile faces, hit by the pointer
    static constexpr int standingLayer = 9;    // what stands on a tile: a press on it is a press on the tile
    static constexpr int characterLayer = 10;  // characters, hit when a level has several
    static constexpr int walkLayer = 14;       // the "Tile" parts and their "tileDestination" volumes

    // The content folder: the one set here, else $CUBEHOARD_CONTENT_DIR, else the source tree's.
    static void SetContentDir(const std::string& dir);
    static std::string ContentDir();
    static std::string LevelPath(int levelId);

    // Makes level scenes loadable by id, and the object templates the level instantiates.
    static void Register();
    static void RegisterTemplates();

    // Reads and checks a level file: every fault, with its place in the file, in the error.
    static Result<LevelFile> Load(const std::string& path);
    // Builds the level into `scene` (the active scene being built).
    static void Build(Scene& scene, const LevelFile& level);
    // Makes what stands on a tile (a star, the ship, a device) part of the tile for the pointer:
    // a box of `size` around `centre` (in the object's frame) that the pointer's ray hits, so a
    // tap on it is a tap on the tile it stands on.
    static GameObject& AddTapVolume(GameObject& standing, const Vector3& size, const Vector3& centre);
    // The stand-in scene of a level that could not be read: shows why and goes to the menu.
    static void BuildError(Scene& scene, const std::string& message);

    // Builds one device onto its tile; an error when it cannot. The game's devices live above
    // level play (mechanics/), which installs this when the game starts (Mechanics::Install).
    // A level with devices and no builder installed is not built: it would play without them.
    using DeviceBuilder = std::function<Result<void>(const DevicePlacement&)>;
    static void SetDeviceBuilder(DeviceBuilder builder);
    // Puts the planet's ambient effects on the built level (installed with the device builder).
    using LevelDresser = std::function<void(const LevelFile&, Transform& cubeRoot, GameObject* astronaut)>;
    static void SetDresser(LevelDresser dresser);
};
