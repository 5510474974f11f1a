// The ambient effects of a level scene.
#include "scenery/LevelDressing.h"

#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/nav/NavPiece.h"
#include "platform/nav/RoadShape.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scenery/AmbientDecor.h"
#include "scenery/MaterialEffects.h"
#include "scenery/MeshDeformer.h"
#include "scenery/ParticleEffects.h"
#include "scenery/SnowGround.h"
#include "scenery/StartVariety.h"
#include "scenery/models/Models.h"

#include <string>
#include <vector>

namespace LevelDressing {
namespace {

// Adds the ambient effects to a level whose cube is already built. Dress first registers the
// templates that the emitter and the start effect later name, then walks the cube's faces, laying
// snow where the planet calls for it and a glow on road tiles. After that it colours the walking
// dust and adds the drifting motes, the satellite and the start effect. Several components are
// configured after being added, so those that read their settings on waking are woken a second
// time by hand.
constexpr int icePlanet = 2;

// Per planet 1..5: the walking dust, the drifting clusters.
const std::vector<Color>& DustColors()
{
    // Built on the first call and kept, in planet order.
    static const std::vector<Color> colors = {Color(0.8f, 0.8f, 0.85f, 0.6f), Color(0.95f, 0.97f, 1.0f, 0.8f),
                                              Color(0.55f, 0.75f, 0.35f, 0.6f), Color(0.45f, 0.3f, 0.25f, 0.6f),
                                              Color(0.85f, 0.85f, 0.8f, 0.6f)};
    return colors;
}
Color ClusterColor(int planet)
{
    static const Color colors[] = {Color(0.75f, 0.75f, 0.8f, 1), Color(1, 1, 1, 1), Color(0.7f, 1.0f, 0.5f, 1),
                                   Color(1.0f, 0.55f, 0.2f, 1), Color(0.9f, 0.9f, 0.9f, 1)};
    // A planet outside 1 to 5 takes the colour of planet 1, the same fallback Dress uses for the
    // cluster's name.
    return colors[(planet >= 1 && planet <= 5 ? planet : 1) - 1];
}

void RegisterTemplates()
{
    for (int planet = 1; planet <= 5; ++planet) {
        const std::string name = "Cluster" + std::to_string(planet);
        // The names outlast one level, so a later Dress finds them taken and skips them. The
        // builder captures the planet by value because it can run after the loop has ended.
        if (!Templates::Has(name))
            Templates::Register(name, [planet](GameObject& root) {
                // A loose handful of small flakes or motes, turning slowly as it drifts.
                for (int i = 0; i < 3; ++i) {
                    GameObject& bit = Models::CreateMeshObject(
                        "Mote", std::make_shared<Mesh>(MeshBuilder::Sphere(0.03f, ClusterColor(planet), 6, 4)),
                        Models::GlowMaterial("Mote", ClusterColor(planet)), &root.transform());
                    // The three motes stand at x -0.12, 0 and 0.12, with the middle one raised by
                    // 0.07 and each a little deeper than the last, so they don't form a straight
                    // row.
                    bit.transform().localPosition = Vector3(0.12f * static_cast<float>(i - 1), 0.07f * static_cast<float>(i % 2),
                                                            0.05f * static_cast<float>(i));
                }
                root.AddComponent<RotateEndModel>().speed = 40.0f;
            });
    }
    for (int k = 1; k <= 3; ++k) {
        const std::string name = "StartEffect" + std::to_string(k);
        if (!Templates::Has(name))
            Templates::Register(name, [k](GameObject& root) {
                ParticleSystem& p = root.AddComponent<ParticleSystem>();
                p.loop = false;
                p.duration = 0.8f;
                // No steady stream: all particles come from the single burst.
                p.rateOverTime = 0.0f;
                // The three effects grow in step: 20, 28 and 36 particles, with speed and spread
                // rising alongside.
                p.bursts.push_back({0.0f, 12 + 8 * k});
                p.startSpeed = MinMax(0.6f * static_cast<float>(k), 1.2f * static_cast<float>(k));
                p.startLifetime = MinMax(0.6f, 1.2f);
                p.startSize = MinMax(0.05f, 0.12f);
                p.shapeAngle = 60.0f + 20.0f * static_cast<float>(k);
                p.startColor = Color(1.0f, 0.95f, 0.7f, 0.9f);
            });
    }
}

// Snow over the whole tile, the road's own stretch trodden clear so the roads stay readable.
void Snow(GameObject& face)
{
    GameObject& snow = GameObject::Create("SnowGround", &face.transform());
    // Lifted slightly so the snow doesn't share a plane with the face and flicker against it.
    snow.transform().localPosition = Vector3(0.0f, 0.005f, 0.0f);
    snow.AddComponent<MeshFilter>();
    MeshRenderer& renderer = snow.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(Models::LitMaterial("Snow", Color(0.95f, 0.97f, 1.0f, 1.0f)));
    SnowGround& ground = snow.AddComponent<SnowGround>();
    ground.xSize = ground.zSize = 0.96f;
    ground.xResolution = ground.zResolution = 12;
    ground.heightVariation = 0.012f;
    // One bump texture, made once and shared by all snowy tiles.
    static const TexturePtr bumps = SnowGround::Bumps(16, 3);
    ground.disp = bumps;
    ground.Awake();  // it was added before its sizes were set: build the grid again with them
    MeshDeformer& deformer = snow.AddComponent<MeshDeformer>();
    deformer.snowHeight = 0.035f;
    // The road (about a third of the tile wide) is trodden clear at the start; the trail is wider,
    // so where the astronaut walked the snow beside the road is pressed too.
    deformer.clearRadius1 = 0.1f;
    deformer.clearRadius2 = 0.15f;
    deformer.snowRadius1 = 0.17f;
    deformer.snowRadius2 = 0.26f;
    // A tile without a road gets no clearing points.
    if (const NavPiece* piece = face.GetComponentInChildren<NavPiece>(true)) {
        const Transform& pt = piece->transform();
        // The openings are a bit mask, one bit for each of the four sides: a value of 5 clears the
        // arms of bits 1 and 4.
        for (int bit = 1; bit <= 8; bit <<= 1) {
            if ((piece->LocalOpenings() & bit) == 0)
                continue;
            // The openings are in the piece's own frame, so a rotated piece needs its direction
            // turned to world space before the points are brought into the snow's space.
            const Vector3 dir = pt.TransformDirection(RoadDirVector(bit));
            // Points run from the piece's centre out to the tile's edge, 0.05 apart. That is
            // closer than the 0.1 clearing radius, so the spots join into a strip.
            for (float s = 0.0f; s <= 0.5f; s += 0.05f)
                deformer.clearAtStart.push_back(snow.transform().InverseTransformPoint(pt.position() + dir * s));
        }
    }
}

// The tile lights up while the astronaut stands on it.
void Glow(GameObject& face)
{
    // The glow works by swapping the plate's material, so a tile without a plate, renderer or
    // material goes without.
    Transform* plate = face.transform().Find("TilePlate");
    if (plate == nullptr)
        return;
    MeshRenderer* renderer = plate->gameObject().GetComponent<MeshRenderer>();
    if (renderer == nullptr || !renderer->sharedMaterial())
        return;
    GameObject& glow = GameObject::Create("TileGlow", &face.transform());
    BoxCollider& volume = glow.AddComponent<BoxCollider>();
    // A trigger notices the astronaut without blocking the way.
    volume.isTrigger = true;
    // Half the box's height, so its bottom rests on the face.
    volume.center = Vector3(0.0f, 0.15f, 0.0f);
    volume.size = Vector3(0.3f);
    GameObject& sparkle = GameObject::Create("GlowParticles", &glow.transform());
    // Turns the emitter's forward axis away from the face, so the sparkles rise.
    sparkle.transform().localRotation = Rotation::Euler(-90.0f, 0.0f, 0.0f);
    ParticleSystem& particles = sparkle.AddComponent<ParticleSystem>();
    particles.playOnAwake = false;
    particles.rateOverTime = 6.0f;
    particles.startSpeed = MinMax(0.05f, 0.15f);
    particles.startSize = MinMax(0.03f, 0.06f);
    particles.shapeRadius = 0.35f;
    particles.startColor = Color(1.0f, 1.0f, 0.9f, 0.7f);
    MaterialPS& effect = glow.AddComponent<MaterialPS>();
    MaterialPtr normal = renderer->sharedMaterial();
    // The lit look needs its own copy: the original is shared, and changing it would light up
    // every tile that uses it.
    MaterialPtr glowing = normal->Clone();
    effect.materials = {normal, glowing};
    effect.rend = renderer;
    effect.particles = &particles;
}

}  // namespace

// Planets count from 1. Meant to run once per level, since each call adds another full set of
// effects; the astronaut may be null, which only leaves out the dust colours.
void Dress(int planet, Transform& cubeRoot, GameObject* astronaut)
{
    RegisterTemplates();
    std::vector<GameObject*> faces;
    // Faces are sought exactly two levels down, as tagged children of the cubelets.
    for (int c = 0; c < cubeRoot.childCount(); ++c) {
        Transform* cubelet = cubeRoot.GetChild(c);
        for (int f = 0; f < cubelet->childCount(); ++f)
            if (cubelet->GetChild(f)->CompareTag("Face"))
                faces.push_back(&cubelet->GetChild(f)->gameObject());
    }
    for (GameObject* face : faces) {
        const bool road = face->GetComponentInChildren<NavPiece>(true) != nullptr;
        // Tiles with an ice plate stay bare so the ice remains visible; the other tiles of the Ice
        // planet get snow, with or without a road.
        const bool ice = face->transform().Find("Tile/tileDestination/IcePlate") != nullptr;
        if (planet == icePlanet && !ice)
            Snow(*face);
        if (road)
            Glow(*face);
    }
    if (astronaut != nullptr)
        if (Transform* dust = astronaut->transform().Find("WalkDust")) {
            ChangeDustColor& colour = dust->gameObject().AddComponent<ChangeDustColor>();
            colour.dust = dust->gameObject().GetComponent<ParticleSystem>();
            colour.colors = DustColors();
            colour.Awake();  // the particle system was set after the behaviour woke
        }
    // Motes drifting past the planet, pooled.
    GameObject& emitter = GameObject::Create("Clusters");
    emitter.transform().SetPosition(Vector3(0.0f, 3.5f, 0.0f));
    emitter.transform().SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));  // forward: down
    ClusterEmitter& clusters = emitter.AddComponent<ClusterEmitter>();
    // Must match a name from RegisterTemplates; planet 9, for example, falls back to Cluster1.
    clusters.Clusters = {"Cluster" + std::to_string(planet >= 1 && planet <= 5 ? planet : 1)};
    clusters.MaxClusters = 10;
    clusters.SpawnRate = 0.6f;
    clusters.LifeTime = 7.0f;
    clusters.ClusterAcceleration = planet == icePlanet ? 1.0f : 0.3f;
    clusters.Size = Vector2(0.7f, 1.3f);
    clusters.Shape = Vector2(1.5f, 3.0f);
    AmbientDecor::AddSatellite(planet);
    // One of three start effects on the planet.
    GameObject& start = GameObject::Create("StartEffect", &cubeRoot);
    start.AddComponent<StartAnimation>().particles = {"StartEffect1", "StartEffect2", "StartEffect3"};
}

}  // namespace LevelDressing
