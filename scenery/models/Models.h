// Models: every object of the game built in code from the MeshBuilder primitives, in the planet
// palettes. Each Create* function makes a GameObject hierarchy under `parent` (the active scene's
// root when null) and returns its root; the caller names, tags and places it. See
// platform/render/README.md for sizes, pivots and child names.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/nav/RoadShape.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkyBackground.h"

#include <optional>
#include <string>

class Camera;

namespace Models {

// The colours of one planet (1 Moon, 2 Ice, 3 Jungle, 4 Lava, 5 Steam).
struct Palette {
    int planet = 1;
    Color ground;      // tile tops
    Color groundSide;  // cubelet sides, darker
    Color gap;         // the dark core seen between cubelets
    Color road;
    Color roadEdge;
    Color accent;
    Color accent2;
    Color decor;
    Color skyTop;
    Color skyBottom;
    Color skyAccent;
    SkyStyle sky = SkyStyle::Stars;
    Color light;  // sun colour
    Color ambientSky;
    Color ambientGround;
};
// Planet ids outside 1..5 take the nearest planet.
const Palette& PlanetPalette(int planet);

// A plain lit material with the given colour; `xray` makes it carry "_Fade" = 1.
MaterialPtr LitMaterial(const std::string& name, const Color& color = Color(1, 1, 1, 1), bool xray = false);
MaterialPtr GlowMaterial(const std::string& name, const Color& color);
// An object with a MeshFilter and MeshRenderer drawing `mesh` with `material`.
GameObject& CreateMeshObject(const std::string& name, MeshPtr mesh, MaterialPtr material, Transform* parent);

// --- The planet. Cubelets have edge `size`, centred on their position. A tile's frame has +y as
// the face's outward normal and its origin on the face's surface; tile parts lie at y >= 0.
GameObject& CreateCubelet(int planet, Transform* parent = nullptr, float size = 1.0f);
// The dark core that shows through the gaps between the cubelets of an n x n x n cube.
GameObject& CreatePlanetCore(int planet, int n, Transform* parent = nullptr, float cubeletSize = 1.0f);
// The lighter top plate of a tile.
GameObject& CreateTilePlate(int planet, Transform* parent = nullptr, float size = 1.0f);
// A road piece of `shape` at turn 0, named "MeshS", "MeshC", ... (turn it about its +y).
GameObject& CreateRoad(RoadShape shape, int planet, Transform* parent = nullptr, float size = 1.0f);
// A striped road block (barrier) standing on a tile.
GameObject& CreateRoadBlock(int planet, Transform* parent = nullptr, float size = 1.0f);
// Small decoration for a tile without a road: craters, ice shards, leaves, basalt or bolts.
GameObject& CreateTileDecor(int planet, int seed, Transform* parent = nullptr, float size = 1.0f);

// --- Characters and props (sizes for a tile of 1).
// The astronaut, 0.65 tall to the helmet's top (0.73 with the antenna), pivot between its feet,
// facing +z (its right is +x). Poseable parts, as paths for Transform::Find: "Body" (pivot at
// the hip) carrying "Body/Head" (pivot at the neck; children "Helmet", "Visor",
// "VisorHighlight"), "Body/Backpack", "Body/ArmL" and "Body/ArmR" (pivots at the shoulders);
// "LegL" and "LegR" (pivots at the hips); "Shadow" (the blob shadow). Renderers carry the
// see-through look.
GameObject& CreateAstronaut(Transform* parent = nullptr);
// The colours of a suit or a ship: the suit (hull), its trim (stripes, fins, nose) and an accent
// (lamps, the window's glass). The default is the classic white suit with orange lamps.
struct ItemLook {
    Color main = Color::Hex(0xf5f6f8);
    Color trim = Color::Hex(0xb4bccb);
    Color accent = Color::Hex(0xff8a3d);
};
// The look of a catalogue item ("astro3", "ship5"); none for an id the catalogue never had.
std::optional<ItemLook> ItemLookOf(const std::string& itemId);
// The astronaut in a suit's colours.
GameObject& CreateAstronaut(Transform* parent, const ItemLook& look);
// The rocket, 1.3 tall, pivot at the bottom of its fins. Children: "Body", "Window", "Fins",
// "Nose", "tinyReadyFlame" (inactive), "flames" (inactive), "Smoke" (inactive).
GameObject& CreateRocket(int planet, Transform* parent = nullptr);
// The rocket in a ship's colours: the hull, the stripes, fins and nose, the window's glass.
GameObject& CreateRocket(int planet, Transform* parent, const ItemLook& look);
// A spinning, bobbing gold star, 0.36 across, with a glow (child "Glow").
GameObject& CreateStar(Transform* parent = nullptr);
// A burst of gold sparkles that plays once and stays (hide or destroy it after ~1 s).
GameObject& CreateStarBurst(Transform* parent = nullptr);
// A flat pulsing ring marking where the finger is or where a tap landed, lying on y = 0.
GameObject& CreateTapMarker(const Color& color, Transform* parent = nullptr);
// A soft dark disc on y = 0.01.
GameObject& CreateBlobShadow(float radius, Transform* parent = nullptr);

// A digit 0-9, 0.26 wide and 0.44 tall (with its rim a little more), centred on its origin and
// read from +z: its right is -x.
GameObject& CreateDigit(int digit, Transform* parent = nullptr);
// The object templates "Numbers/0" ... "Numbers/9", each a digit (a fresh engine has none).
void RegisterDigitTemplates();

// --- The sky and light of a planet: adds (or updates) a SkyBackground on the camera's object
// and sets the ambient colours; a Light in the scene gets the planet's sun colour.
void ApplyPlanetLook(int planet, Camera& camera);

// Sets "_Fade" on every renderer's material below `root` (0 switches the see-through look off).
void SetXrayFade(GameObject& root, float value);

}  // namespace Models
