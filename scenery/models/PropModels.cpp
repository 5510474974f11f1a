// Props: the rocket with its flames and smoke, the stars and their sparkle burst, tap markers,
// blob shadows, and each planet's sky and light.
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scenery/models/ModelBehaviours.h"
#include "scenery/models/Models.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Models {

namespace {
// Scales first, then rotates, then moves, so `t` is in the target mesh's own frame and is not
// affected by the rotation or the scale.
Matrix4 T(const Vector3& t, const Vector3& euler = Vector3(0.0f), const Vector3& s = Vector3(1.0f))
{
    return glm::translate(Matrix4(1.0f), t) * glm::mat4_cast(Rotation::Euler(euler)) * glm::scale(Matrix4(1.0f), s);
}
MeshPtr Share(Mesh m) { return std::make_shared<Mesh>(std::move(m)); }

MaterialPtr SoftGlow(const std::string& name, const Color& color)
{
    MaterialPtr m = GlowMaterial(name, color);
    m->SetFloat("_SoftDot", 1.0f);
    return m;
}

// A flame: a hot yellow core seen through a warm orange shell, both cones pointing down. Alpha
// blended rather than added, so the orange still reads in front of light ground.
Mesh FlameMesh(float radius, float length)
{
    Mesh m;
    // The core goes in before the shell because blended triangles of one mesh draw in order, and
    // the orange has to blend over the yellow. The 0.001 drop keeps the two cone bases from lying
    // in the same plane.
    m.Append(MeshBuilder::Cone(radius * 0.55f, length * 0.62f, Color(1.0f, 0.95f, 0.6f, 1.0f), 12),
             T(Vector3(0, -0.001f, 0), Vector3(180, 0, 0)));
    m.Append(MeshBuilder::Cone(radius, length, Color(1.0f, 0.45f, 0.08f, 0.72f), 14), T(Vector3(0), Vector3(180, 0, 0)));
    return m;
}

// No "_Color" is set: the flame's colours and the shell's 0.72 alpha come from the mesh's
// vertices. Each call returns a new material, so the ready flame and the launch flames do not
// share one.
MaterialPtr FlameMaterial()
{
    auto m = std::make_shared<Material>("Flame", ShaderKind::Transparent);
    m->SetColor("_EmissionColor", Color(0.25f, 0.1f, 0.0f, 1));
    return m;
}

// `scale` changes the size, speed, radius and rate but not the lifetime. At scale 1 a spark flies
// from 1.2 * 0.25 = 0.3 up to 2.0 * 0.5 = 1 unit if nothing slows it. The emitter fires along its
// +z, so the caller has to aim the object.
ParticleSystem& FlameParticles(GameObject& go, float scale)
{
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.shape = ParticleShape::Cone;
    ps.shapeAngle = 12.0f;
    ps.shapeRadius = 0.05f * scale;
    ps.rateOverTime = 60.0f * scale;
    ps.startLifetime = MinMax(0.25f, 0.5f);
    ps.startSpeed = MinMax(1.2f * scale, 2.0f * scale);
    ps.startSize = MinMax(0.08f * scale, 0.16f * scale);
    ps.startColor = Color(1.0f, 0.62f, 0.15f, 1.0f);
    ps.startColorAlt = Color(1.0f, 0.35f, 0.05f, 1.0f);
    ps.colorOverLifetimeEnd = Color(1, 0.4f, 0.2f, 0);
    ps.sizeOverLifetimeEnd = 0.3f;
    return ps;
}
}  // namespace

GameObject& CreateRocket(int planet, Transform* parent)
{
    // The colours are spelled out because ItemLook's own defaults are a suit's and would give the
    // window orange glass.
    return CreateRocket(planet, parent, ItemLook{Color::Hex(0xf6f2ea), Color::Hex(0xe8453c), Color::Hex(0x4fb8f0)});
}

GameObject& CreateRocket(int planet, Transform* parent, const ItemLook& look)
{
    const Palette& p = PlanetPalette(planet);
    const Color hull = look.main;
    const Color red = look.trim;
    const Color dark = Color::Hex(0x3b4050);
    (void)p;
    GameObject& root = GameObject::Create("Rocket", parent);
    // White, so that the vertex colours show unchanged; body, nose, window ring and fins can then
    // share this one material.
    MaterialPtr hullMat = LitMaterial("Hull", Color(1, 1, 1, 1), true);
    hullMat->SetFloat("_Glossiness", 0.4f);
    // Solid parts go through here so that their renderers get the xray flag to go with the "_Fade"
    // of their materials. Flames, smoke and shadow are made without it.
    auto part = [&](const std::string& name, Mesh mesh, MaterialPtr mat) -> GameObject& {
        GameObject& go = CreateMeshObject(name, Share(std::move(mesh)), std::move(mat), &root.transform());
        go.GetComponent<MeshRenderer>()->xray = true;
        return go;
    };

    // Pairs of radius and height, from the bottom up. The profile starts at radius 0 to close the
    // underside and ends open at radius 0.13, where the nose begins 0.005 lower with the same
    // radius, so no gap shows.
    Mesh body = MeshBuilder::Lathe({{0.0f, 0.16f},
                                    {0.12f, 0.16f},
                                    {0.17f, 0.23f},
                                    {0.205f, 0.36f},
                                    {0.215f, 0.53f},
                                    {0.207f, 0.72f},
                                    {0.18f, 0.87f},
                                    {0.13f, 0.98f}},
                                   hull, 28);
    // The ring radii follow the hull: at height 0.38 the profile is about 0.206 wide, so a ring of
    // 0.212 sits half sunk in it. Changing the profile means changing these too.
    body.Append(MeshBuilder::Torus(0.212f, 0.02f, red, 28, 6), T(Vector3(0, 0.38f, 0)));
    body.Append(MeshBuilder::Torus(0.203f, 0.014f, red, 28, 6), T(Vector3(0, 0.76f, 0)));
    // The nozzle: a dark bell under the body, open at the bottom.
    body.Append(MeshBuilder::Lathe({{0.085f, 0.075f}, {0.1f, 0.11f}, {0.115f, 0.165f}}, dark, 18));
    // Turned over to face down, this closes the bell just above its rim at 0.075, with the same
    // radius of 0.085.
    body.Append(MeshBuilder::Disc(0.085f, Color::Hex(0x1c1f28), Color::Hex(0x2a2e3a), 18),
                T(Vector3(0, 0.076f, 0), Vector3(180, 0, 0)));
    part("Body", std::move(body), hullMat);

    Mesh nose = MeshBuilder::Lathe({{0.13f, 0.975f}, {0.115f, 1.06f}, {0.085f, 1.14f}, {0.045f, 1.22f}, {0.0f, 1.27f}}, red, 28);
    part("Nose", std::move(nose), hullMat);

    Mesh ring = MeshBuilder::Torus(0.072f, 0.02f, Color::Hex(0xc9ced8), 24, 8);
    Mesh window;
    // A torus lies flat around +y, so it is turned by 90 degrees to face +z, the rocket's front.
    window.Append(ring, T(Vector3(0, 0.62f, 0.2f), Vector3(90, 0, 0)));
    MaterialPtr glassMat = LitMaterial("Glass", Color(1, 1, 1, 1), true);
    glassMat->SetFloat("_Glossiness", 1.0f);
    glassMat->SetColor("_EmissionColor", Color(0.05f, 0.12f, 0.2f, 1));
    part("Window", std::move(window), hullMat);
    // The glass is a separate object because it needs its own glossy, faintly glowing material.
    // Its mesh is centred on its own origin and moved by the transform, unlike the ring, which is
    // placed in its vertices.
    Mesh glass = MeshBuilder::Ellipsoid(Vector3(0.062f, 0.062f, 0.02f), look.accent, 18, 10);
    GameObject& glassGo = part("Glass", std::move(glass), glassMat);
    glassGo.transform().localPosition = Vector3(0, 0.62f, 0.2f);

    Mesh fins;
    for (int i = 0; i < 3; ++i) {
        // Gives 60, 180 and 300 degrees: one fin at the back and two beside the front, leaving the
        // window at 0 degrees clear. The yaw is applied last, so it swings the already tilted and
        // offset fin around the rocket's axis.
        const float yaw = 60.0f + 120.0f * static_cast<float>(i);
        Mesh fin = MeshBuilder::RoundedBox(Vector3(0.035f, 0.3f, 0.17f), 0.014f, red, 2);
        // Swept back: the fin's outer edge leans down and out.
        fins.Append(fin, glm::rotate(Matrix4(1.0f), glm::radians(yaw), Vector3(0, 1, 0)) *
                             T(Vector3(0, 0.19f, 0.235f), Vector3(-14, 0, 0)));
    }
    part("Fins", std::move(fins), hullMat);

    // The small ready flame and the full launch flames, hidden until the game shows them.
    GameObject& tiny = GameObject::Create("tinyReadyFlame", &root.transform());
    // Level with the nozzle's mouth. The flame hangs from its origin, so Flicker stretches the tip
    // while the base stays put; at rest the tip is at 0.08 - 0.085 = -0.005, about ground level.
    tiny.transform().localPosition = Vector3(0, 0.08f, 0);
    GameObject& tinyCone = CreateMeshObject("Flame", Share(FlameMesh(0.065f, 0.085f)), FlameMaterial(), &tiny.transform());
    tinyCone.AddComponent<Flicker>().amount = 0.25f;
    tiny.SetActive(false);

    GameObject& flames = GameObject::Create("flames", &root.transform());
    flames.transform().localPosition = Vector3(0, 0.08f, 0);
    GameObject& bigCone = CreateMeshObject("Flame", Share(FlameMesh(0.13f, 0.7f)), FlameMaterial(), &flames.transform());
    bigCone.AddComponent<Flicker>().amount = 0.2f;
    // A child of "flames", so switching that one object shows or hides the cone and the sparks
    // together.
    GameObject& sparks = GameObject::Create("Sparks", &flames.transform());
    sparks.transform().localRotation = Rotation::Euler(90, 0, 0);  // the emitter's +z points down
    FlameParticles(sparks, 1.0f);
    flames.SetActive(false);

    // Launch smoke: soft clouds rolling out around the base and slowly rising.
    GameObject& smoke = GameObject::Create("Smoke", &root.transform());
    smoke.transform().localPosition = Vector3(0, 0.1f, 0);
    auto& ps = smoke.AddComponent<ParticleSystem>();
    auto smokeMat = std::make_shared<Material>("Smoke", ShaderKind::Transparent);
    smokeMat->SetFloat("_SoftDot", 1.0f);
    // Alpha blended, so that the grey clouds can also darken what lies behind them, which an
    // additive material could not do.
    ps.SetSharedMaterial(smokeMat);
    ps.shape = ParticleShape::Sphere;
    ps.shapeRadius = 0.2f;
    ps.rateOverTime = 45.0f;
    ps.startLifetime = MinMax(0.9f, 1.6f);
    ps.startSpeed = MinMax(0.5f, 1.1f);
    ps.startSize = MinMax(0.22f, 0.4f);
    ps.startColor = Color(0.95f, 0.95f, 0.97f, 0.85f);
    ps.startColorAlt = Color(0.72f, 0.72f, 0.78f, 0.75f);
    ps.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    ps.sizeOverLifetimeEnd = 2.6f;
    // Drag brakes the outward rush soon after the start, and the negative gravity below then lifts
    // the slowed clouds.
    ps.drag = 1.8f;
    ps.gravityModifier = -0.06f;
    smoke.SetActive(false);

    // The fins reach out to about 0.235 + 0.085 = 0.32, so this radius just covers them. The new
    // name is the one used for the astronaut's shadow too.
    GameObject& shadow = CreateBlobShadow(0.34f, &root.transform());
    shadow.name = "Shadow";
    return root;
}

// Bob sits on the root and takes its rest position in Start, so place the star before then: a
// later move of the root is overwritten. Spin sits on the mesh child only, which keeps the glow
// out of the turning.
GameObject& CreateStar(Transform* parent)
{
    GameObject& root = GameObject::Create("Star", parent);
    root.AddComponent<Bob>();
    MaterialPtr gold = LitMaterial("StarGold", Color(1, 1, 1, 1));
    gold->SetColor("_EmissionColor", Color(0.32f, 0.22f, 0.02f, 1));
    gold->SetFloat("_Glossiness", 0.7f);
    // Built on the first call and shared by later stars, so its vertices must not be changed for
    // one star alone.
    static MeshPtr starMesh = Share(MeshBuilder::Star(0.18f, 0.085f, 0.07f, Color::Hex(0xffc533)));
    GameObject& star = CreateMeshObject("StarMesh", starMesh, gold, &root.transform());
    star.AddComponent<Spin>().degreesPerSecond = 80.0f;
    static MeshPtr glowQuad = Share(MeshBuilder::Quad(0.75f, 0.75f, Color(1, 1, 1, 1)));
    GameObject& glow =
        CreateMeshObject("Glow", glowQuad, SoftGlow("StarGlow", Color(1.0f, 0.78f, 0.25f, 0.55f)), &root.transform());
    // Billboard writes only the rotation and Pulse only the scale, so the two can share one
    // object.
    glow.AddComponent<Billboard>();
    glow.AddComponent<Pulse>().period = 1.3f;
    return root;
}

GameObject& CreateStarBurst(Transform* parent)
{
    GameObject& go = GameObject::Create("StarBurst", parent);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.shape = ParticleShape::Sphere;
    ps.shapeRadius = 0.05f;
    ps.loop = false;
    ps.duration = 1.0f;
    // No steady stream: the single burst of 28 at time 0 is the whole effect, and with lifetimes
    // up to 0.9 s it is over within a second.
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, 28}};
    ps.startLifetime = MinMax(0.45f, 0.9f);
    ps.startSpeed = MinMax(1.0f, 2.6f);
    ps.startSize = MinMax(0.06f, 0.14f);
    ps.startColor = Color::Hex(0xffe27a);
    ps.startColorAlt = Color::Hex(0xffffff);
    ps.gravityModifier = 0.25f;
    ps.drag = 2.0f;
    ps.sizeOverLifetimeEnd = 0.2f;
    return go;
}

GameObject& CreateTapMarker(const Color& color, Transform* parent)
{
    // White and shared; the marker's colour comes from its own material, so markers of different
    // colours can be shown together. Pulse's default limits take the ring's radius from 0.252 to
    // 0.308.
    static MeshPtr ring = Share(MeshBuilder::Torus(0.28f, 0.035f, Color(1, 1, 1, 1), 32, 8));
    auto mat = std::make_shared<Material>("TapMarker", ShaderKind::Unlit);
    mat->SetColor("_Color", color);
    GameObject& go = CreateMeshObject("TapMarker", ring, mat, parent);
    go.AddComponent<Pulse>().period = 0.8f;
    return go;
}

GameObject& CreateBlobShadow(float radius, Transform* parent)
{
    // A disc of radius 1, dark in the middle and clear at the rim, which the scale below brings to
    // the wanted radius. Mesh and material are shared between the shadows.
    static MeshPtr disc = Share(MeshBuilder::Disc(1.0f, Color(0.0f, 0.0f, 0.05f, 0.42f), Color(0, 0, 0.05f, 0.0f), 28));
    static MaterialPtr mat = [] {
        auto m = std::make_shared<Material>("BlobShadow", ShaderKind::Transparent);
        return m;
    }();
    GameObject& go = CreateMeshObject("BlobShadow", disc, mat, parent);
    // Just above a road's top, so the shadow shows on roads and plain tiles alike.
    go.transform().localPosition = Vector3(0, 0.052f, 0);
    // Only x and z are scaled, since the disc is flat. A caller that moves the shadow has to keep
    // the height set above.
    go.transform().localScale = Vector3(radius, 1.0f, radius);
    return go;
}

void ApplyPlanetLook(int planet, Camera& camera)
{
    const Palette& p = PlanetPalette(planet);
    SkyBackground* sky = camera.GetComponent<SkyBackground>();
    // An existing sky is reused, so calling this again for another planet changes the look without
    // stacking components.
    if (sky == nullptr)
        sky = &camera.gameObject().AddComponent<SkyBackground>();
    sky->top = p.skyTop;
    sky->bottom = p.skyBottom;
    sky->accent = p.skyAccent;
    sky->style = p.sky;
    // Uses the palette's number, not the argument, so an id out of range gets the same sky as its
    // nearest planet: 9 becomes 5 and gives 68.5.
    sky->seed = static_cast<float>(p.planet) * 13.7f;
    camera.clearFlags = CameraClearFlags::Skybox;
    camera.backgroundColor = p.skyBottom;
    // These are global settings, so they reach beyond this camera.
    RenderSettings::ambientSkyColor = p.ambientSky;
    RenderSettings::ambientGroundColor = p.ambientGround;
    // Without a main light the rest still applies; a light added later needs another call to get
    // its colour.
    if (Light* sun = Light::Main())
        sun->color = p.light;
}

}  // namespace Models
