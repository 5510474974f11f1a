// The showcase planet. Each face's tiles are listed north row first, west to east, in the
// face's own frame (up = the face's normal, as the model builders expect): a road shape letter
// and quarter turns ("C1"), or "." for a decorated tile, followed by what stands on it: '*' a
// star, 'A' the astronaut, 'R' the rocket, 'B' a road block, 'M' a tap marker.
#include "scenery/ShowcasePlanet.h"

#include "platform/core/GameObject.h"
#include "platform/nav/RoadShape.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/time/Time.h"
#include "scenery/models/Models.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {
// Assembles a planet for display from a fixed table of tile strings. Create first makes the core
// and the outer cubelets, then walks the table and turns each tile's place on its face into a
// cubelet cell, so the cubelets must exist before the tiles that hang under them. The finished
// tree gets the component on its root, and Update turns that root. CreateStage is separate and
// makes the light and camera as objects of their own.
struct FaceLayout {
    Vector3 normal;
    std::array<const char*, 9> tiles;
};

// Entry row * 3 + col is one tile. On the top face "T3" is entry 3, so row 1, column 0: shape T on
// the west edge, turned 270 degrees. The marks are looked for in the whole string, so a shape
// letter must not also be a mark letter.
const std::array<FaceLayout, 6> layouts{{
    {{0, 1, 0}, {"C1", "S1*", "C2", "T3", "D3R", "S0*", "C0A", "T0", "C3"}},
    {{0, 0, -1}, {".", "S0", ".", "D1*", "X0M", "S1B", ".", "D0", "."}},
    {{1, 0, 0}, {"C1", "S1", "C2", "S0", ".", "S0", "C0", "S1*", "C3"}},
    {{-1, 0, 0}, {".", "S0", ".", ".", "S0", ".", ".", "S0", "."}},
    {{0, 0, 1}, {".", ".", ".", "S1", "S1", "S1", ".", ".", "."}},
    {{0, -1, 0}, {".", ".", ".", ".", "X0", ".", ".", ".", "."}},
}};

// Straight up and straight down are opposite, which leaves the axis of the shortest turn open. The
// bottom face therefore gets a fixed one, and its north row lands at z = -1.
Quaternion FaceRotation(const Vector3& n)
{
    // The turn that carries a tile's up onto the face normal (a half turn about x for the bottom).
    if (n.y < -0.5f)
        return Rotation::Euler(180, 0, 0);
    return Rotation::FromToRotation(Vec3::up, n);
}
}  // namespace

ShowcasePlanet& ShowcasePlanet::Create(int planet, Transform* parent)
{
    const Models::Palette& palette = Models::PlanetPalette(planet);
    GameObject& root = GameObject::Create("Planet", parent);
    Models::CreatePlanetCore(planet, 3, &root.transform());
    // Indexed by (x + 1) * 9 + (y + 1) * 3 + (z + 1), so cell (1, 1, -1) is entry 24. Entry 13,
    // the centre, stays null; no tile asks for it, as a face cell has 1 or -1 along its normal.
    std::array<GameObject*, 27> cubelets{};
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (x == 0 && y == 0 && z == 0)
                    continue;
                GameObject& c = Models::CreateCubelet(planet, &root.transform());
                c.tag = "Cube";
                c.transform().localPosition = Vector3(x, y, z);
                cubelets[static_cast<size_t>((x + 1) * 9 + (y + 1) * 3 + (z + 1))] = &c;
            }

    // Counts on across all faces, so no two decorated tiles get the same number and the planet
    // looks up the same numbers every time.
    int seed = 0;
    for (const FaceLayout& face : layouts) {
        const Quaternion rot = FaceRotation(face.normal);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                // Row 0 is the north edge (+z of the face frame), column 0 the west edge (-x).
                const Vector3 local(static_cast<float>(col - 1), 1.0f, static_cast<float>(1 - row));
                // On the -z face, row 0 and column 0 give local (-1, 1, 1), which turns into cell
                // (-1, 1, -1), array entry 6.
                const Vector3 cell = rot * local;
                // The turn can leave 0.9999999 instead of 1, and the integer casts below cut
                // toward zero, which would pick the wrong cubelet.
                const Vector3 cubelet(std::round(cell.x), std::round(cell.y), std::round(cell.z));
                GameObject* holder =
                    cubelets[static_cast<size_t>((static_cast<int>(cubelet.x) + 1) * 9 + (static_cast<int>(cubelet.y) + 1) * 3 +
                                                 static_cast<int>(cubelet.z) + 1)];
                GameObject& tile = GameObject::Create("Face", &holder->transform());
                tile.tag = "Face";
                // Half a unit out from the cubelet's centre is its surface: the top centre tile
                // sits at y = 1.5.
                tile.transform().SetPositionAndRotation(cubelet + face.normal * 0.5f, rot);
                Models::CreateTilePlate(planet, &tile.transform());
                const std::string spec = face.tiles[static_cast<size_t>(row * 3 + col)];
                float standHeight = 0.0f;
                if (auto shape = RoadShapeFromLetter(spec[0])) {
                    GameObject& road = Models::CreateRoad(*shape, planet, &tile.transform());
                    // A missing digit, or one outside 0 to 3, means no turn.
                    const int turn = spec.size() > 1 && spec[1] >= '0' && spec[1] <= '3' ? spec[1] - '0' : 0;
                    road.transform().localRotation = Rotation::Euler(0, 90.0f * static_cast<float>(turn), 0);
                    standHeight = 0.045f;
                } else {
                    Models::CreateTileDecor(planet, seed++, &tile.transform());
                }
                for (char mark : spec) {
                    Transform* t = &tile.transform();
                    if (mark == '*') {
                        GameObject& star = Models::CreateStar(t);
                        star.transform().localPosition = Vector3(0, 0.34f, 0);
                    } else if (mark == 'A') {
                        GameObject& a = Models::CreateAstronaut(t);
                        a.name = "BasePlayer";
                        a.tag = "Player";
                        a.transform().localPosition = Vector3(0, standHeight, 0);
                        a.transform().localRotation = Rotation::Euler(0, 150, 0);  // toward the camera
                    } else if (mark == 'R') {
                        GameObject& r = Models::CreateRocket(planet, t);
                        r.transform().localPosition = Vector3(0, standHeight, 0);
                        r.transform().localRotation = Rotation::Euler(0, 150, 0);  // window toward the camera
                        if (Transform* flame = r.transform().Find("tinyReadyFlame"))
                            flame->gameObject().SetActive(true);
                    } else if (mark == 'B') {
                        GameObject& b = Models::CreateRoadBlock(planet, t);
                        b.transform().localPosition = Vector3(0, standHeight, 0);
                        // This quarter turn does not follow the road's digit. It fits the table's
                        // one block, on "S1B", whose road is also turned 90 degrees.
                        b.transform().localRotation = Rotation::Euler(0, 90, 0);
                    } else if (mark == 'M') {
                        GameObject& m = Models::CreateTapMarker(palette.accent, t);
                        m.transform().localPosition = Vector3(0, standHeight + 0.02f, 0);
                    }
                }
            }
    }

    return root.AddComponent<ShowcasePlanet>();
}

// Both objects are made without a parent, so they do not turn with the planet. The look is applied
// last because it needs the camera.
Camera& ShowcasePlanet::CreateStage(int planet)
{
    GameObject& sun = GameObject::Create("Sun");
    sun.AddComponent<Light>().intensity = 1.0f;
    sun.transform().SetRotation(Rotation::LookRotation(Vector3(0.32f, -0.96f, 0.47f), Vec3::up));
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 42.0f;
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 100.0f;
    Models::ApplyPlanetLook(planet, camera);
    return camera;
}

void ShowcasePlanet::Update()
{
    // Scaled by the frame time, so the speed does not depend on the frame rate: 90 degrees a
    // second is 1.5 degrees in a 1/60 s frame.
    if (degreesPerSecond != 0.0f)
        transform().Rotate(Vector3(0.0f, degreesPerSecond * Time::deltaTime, 0.0f), Space::World);
}
