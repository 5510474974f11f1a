// Planet models: cubelets, the dark core between them, tile plates, roads, road blocks and the
// small decoration of road-less tiles. Meshes are cached per planet and size and shared.
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "scenery/models/Models.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>

namespace Models {

namespace {
using Key = std::tuple<int, int, int>;  // kind/shape, planet, size in thousandths

MeshPtr Cached(const Key& key, const std::function<Mesh()>& build)
{
    static std::map<Key, MeshPtr> cache;
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    auto mesh = std::make_shared<Mesh>(build());
    cache[key] = mesh;
    return mesh;
}
int Milli(float size) { return static_cast<int>(std::lround(size * 1000.0f)); }

MaterialPtr SharedLit(const std::string& name)
{
    static std::map<std::string, MaterialPtr> materials;
    auto& m = materials[name];
    if (!m)
        m = LitMaterial(name);
    return m;
}

Matrix4 TRS(const Vector3& t, float yawDeg = 0.0f, const Vector3& s = Vector3(1.0f), float tiltDeg = 0.0f)
{
    return glm::translate(Matrix4(1.0f), t) * glm::rotate(Matrix4(1.0f), yawDeg * Mathf::Deg2Rad, Vector3(0, 1, 0)) *
           glm::rotate(Matrix4(1.0f), tiltDeg * Mathf::Deg2Rad, Vector3(1, 0, 0)) * glm::scale(Matrix4(1.0f), s);
}

Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A tiny deterministic generator for the decoration's layout.
struct Rng {
    uint32_t s;
    float Next()
    {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>((s >> 8) & 0xffff) / 65535.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};
}  // namespace

GameObject& CreateCubelet(int planet, Transform* parent, float size)
{
    const Palette& p = PlanetPalette(planet);
    MeshPtr mesh = Cached({0, p.planet, Milli(size)}, [&] {
        // A thin gap between neighbours lets the layers read; the bevel is 8 % of the edge.
        const float edge = size * 0.955f;
        return MeshBuilder::RoundedBox(Vector3(edge), edge * 0.08f, p.groundSide, 2);
    });
    return CreateMeshObject("Cubelet", mesh, SharedLit("Planet"), parent);
}

GameObject& CreatePlanetCore(int planet, int n, Transform* parent, float cubeletSize)
{
    const Palette& p = PlanetPalette(planet);
    MeshPtr mesh = Cached({1 + 100 * n, p.planet, Milli(cubeletSize)}, [&] {
        const float edge = cubeletSize * (static_cast<float>(n) - 0.12f);
        return MeshBuilder::Box(Vector3(edge), p.gap);
    });
    return CreateMeshObject("PlanetCore", mesh, SharedLit("PlanetCore"), parent);
}

GameObject& CreateTilePlate(int planet, Transform* parent, float size)
{
    const Palette& p = PlanetPalette(planet);
    MeshPtr mesh = Cached({2, p.planet, Milli(size)}, [&] {
        Mesh m = MeshBuilder::RoundedPlate(size * 0.86f, size * 0.86f, size * 0.05f, size * 0.11f, p.ground);
        // Sunk into the cubelet so its top is the face's surface, slightly proud of the body.
        for (Vector3& v : m.vertices)
            v.y -= size * 0.05f;
        return m;
    });
    return CreateMeshObject("TilePlate", mesh, SharedLit("Planet"), parent);
}

GameObject& CreateRoad(RoadShape shape, int planet, Transform* parent, float size)
{
    const Palette& p = PlanetPalette(planet);
    MeshPtr mesh = Cached({10 + static_cast<int>(shape), p.planet, Milli(size)}, [&] {
        // A darker rim under a lighter raised strip: the shape reads by outline and height, not
        // only by colour. Arms stop short of the tile edge so they never poke over a cube edge.
        Mesh m = MeshBuilder::RoadStrip(shape, size * 0.93f, size * 0.42f, size * 0.022f, p.roadEdge);
        Mesh top = MeshBuilder::RoadStrip(shape, size * 0.93f, size * 0.32f, size * 0.045f, p.road);
        m.Append(top);
        // Small studs along the centre line (steel rivets on Steam, pebbles elsewhere).
        const Mesh stud = MeshBuilder::Cylinder(size * 0.025f, size * 0.01f, Scale(p.road, 0.85f), 10);
        m.Append(stud, TRS(Vector3(0, size * 0.05f, 0)));
        return m;
    });
    GameObject& go = CreateMeshObject(RoadPieceName(shape), mesh, SharedLit("Road"), parent);
    return go;
}

GameObject& CreateRoadBlock(int planet, Transform* parent, float size)
{
    const Palette& p = PlanetPalette(planet);
    MeshPtr mesh = Cached({20, p.planet, Milli(size)}, [&] {
        Mesh m;
        const Color post = Scale(p.roadEdge, 0.8f);
        const Color stripeA(0.96f, 0.94f, 0.90f, 1.0f);
        const Color stripeB = Color::Hex(0xe8453c);
        const float s = size;
        // Two stout posts with round feet carrying two thick striped boards across the road.
        for (int side = -1; side <= 1; side += 2) {
            m.Append(MeshBuilder::Cylinder(s * 0.05f, s * 0.36f, post, 14), TRS(Vector3(side * s * 0.3f, s * 0.18f, 0)));
            m.Append(MeshBuilder::Cylinder(s * 0.085f, s * 0.04f, post, 14), TRS(Vector3(side * s * 0.3f, s * 0.02f, 0)));
            m.Append(MeshBuilder::Sphere(s * 0.055f, stripeB, 12, 8), TRS(Vector3(side * s * 0.3f, s * 0.37f, 0)));
        }
        // Alternating light and red blocks, offset from board to board: the block reads by its
        // pattern even without colour.
        for (int bar = 0; bar < 2; ++bar) {
            const float y = s * (0.14f + 0.14f * static_cast<float>(bar));
            const int n = 5;
            const float w = s * 0.68f / static_cast<float>(n);
            for (int i = 0; i < n; ++i) {
                const float x = -s * 0.34f + w * (static_cast<float>(i) + 0.5f);
                const bool light = (i + bar) % 2 == 0;
                m.Append(
                    MeshBuilder::RoundedBox(Vector3(w * 1.001f, s * 0.11f, s * 0.07f), s * 0.012f, light ? stripeA : stripeB, 1),
                    TRS(Vector3(x, y, 0)));
            }
        }
        return m;
    });
    return CreateMeshObject("RoadBlock", mesh, SharedLit("RoadBlock"), parent);
}

GameObject& CreateTileDecor(int planet, int seed, Transform* parent, float size)
{
    const Palette& p = PlanetPalette(planet);
    const int variant = ((seed % 4) + 4) % 4;
    MeshPtr mesh = Cached({30 + variant, p.planet, Milli(size)}, [&] {
        Mesh m;
        Rng rng{static_cast<uint32_t>(variant * 7919 + p.planet * 104729 + 1)};
        const float s = size;
        auto spot = [&] { return Vector3(rng.Range(-0.28f, 0.28f) * s, 0, rng.Range(-0.28f, 0.28f) * s); };
        const int count = 2 + variant % 2;
        for (int i = 0; i < count; ++i) {
            const Vector3 at = spot();
            const float k = rng.Range(0.7f, 1.2f);
            switch (p.planet) {
            case 1: {  // craters: a raised rim around a darker floor
                m.Append(MeshBuilder::Torus(s * 0.075f * k, s * 0.022f * k, Scale(p.ground, 0.92f), 14, 4),
                         TRS(at + Vector3(0, s * 0.004f, 0), 0, Vector3(1, 0.5f, 1)));
                m.Append(MeshBuilder::Disc(s * 0.07f * k, Scale(p.decor, 0.85f), p.decor, 14),
                         TRS(at + Vector3(0, s * 0.003f, 0)));
                break;
            }
            case 2: {  // ice shards: tilted pale cones
                for (int j = 0; j < 3; ++j)
                    m.Append(
                        MeshBuilder::Cone(s * 0.035f * k, s * rng.Range(0.10f, 0.18f) * k, j == 1 ? p.accent : p.decor, 6),
                        TRS(at + Vector3(j * s * 0.035f - s * 0.035f, 0, 0), rng.Range(0, 360), Vector3(1), rng.Range(-25, 25)));
                break;
            }
            case 3: {  // leaves and a flower
                for (int j = 0; j < 3; ++j)
                    m.Append(MeshBuilder::Ellipsoid(Vector3(s * 0.03f, s * 0.012f, s * 0.08f) * k,
                                                    Scale(p.decor, rng.Range(0.9f, 1.2f)), 8, 4),
                             TRS(at + Vector3(0, s * 0.012f, 0), j * 120.0f + rng.Range(0, 40), Vector3(1), -15));
                if (i == 0)
                    m.Append(MeshBuilder::Sphere(s * 0.03f, p.accent, 10, 6), TRS(at + Vector3(0, s * 0.04f, 0)));
                break;
            }
            case 4: {  // basalt columns with a glowing crack
                m.Append(MeshBuilder::Cylinder(s * 0.05f * k, s * 0.06f * k, p.decor, 6),
                         TRS(at + Vector3(0, s * 0.03f * k, 0), rng.Range(0, 60)));
                m.Append(MeshBuilder::Box(Vector3(s * 0.12f * k, s * 0.004f, s * 0.012f), p.accent),
                         TRS(at + Vector3(s * 0.08f, s * 0.002f, 0), rng.Range(0, 180)));
                break;
            }
            default: {  // bolts in the plate's corners and a small gauge
                for (int c = 0; c < 4; ++c) {
                    const float x = (c % 2 ? 1.0f : -1.0f) * s * 0.33f, z = (c / 2 ? 1.0f : -1.0f) * s * 0.33f;
                    m.Append(MeshBuilder::Cylinder(s * 0.025f, s * 0.02f, p.road, 6), TRS(Vector3(x, s * 0.01f, z)));
                }
                if (i == 0) {
                    m.Append(MeshBuilder::Cylinder(s * 0.07f, s * 0.03f, Scale(p.groundSide, 1.1f), 16),
                             TRS(at + Vector3(0, s * 0.015f, 0)));
                    m.Append(MeshBuilder::Cylinder(s * 0.055f, s * 0.032f, p.accent, 16), TRS(at + Vector3(0, s * 0.017f, 0)));
                }
                break;
            }
            }
        }
        return m;
    });
    return CreateMeshObject("Decor", mesh, SharedLit("Decor"), parent);
}

}  // namespace Models
