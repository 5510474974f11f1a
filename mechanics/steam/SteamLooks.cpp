// SteamLooks: brass, copper and steam.
#include "mechanics/steam/SteamLooks.h"

#include "mechanics/LookParts.h"
#include "mechanics/steam/ElevatorBehaviour.h"
#include "platform/audio/synth/Synth.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "scenery/models/Models.h"

#include <algorithm>
#include <cmath>

namespace SteamLooks {
namespace {
using LookParts::Clip;
using LookParts::Glow;
using LookParts::Part;
using LookParts::Smooth;

// The shared palette. A colour is usually passed twice, once to the mesh and once to Part or Glow,
// so a new colour for a piece has to be changed in both places.
const Color brass(0.78f, 0.6f, 0.28f, 1.0f);
const Color copper(0.55f, 0.3f, 0.18f, 1.0f);
const Color iron(0.3f, 0.3f, 0.33f, 1.0f);
const Color glow(1.0f, 0.8f, 0.35f, 1.0f);
const Color white(0.95f, 0.95f, 0.97f, 1.0f);
const Color laserRed(1.0f, 0.15f, 0.1f, 1.0f);
constexpr float rise = 0.6f;     // the elevator deck's height when up
constexpr float seconds = 0.8f;  // the elevator's travel

// The generator's lamps are made one by one under one holder: each takes its place in the row by
// its order there, so the player counts the lit ones (how many chains are live) one by one.
class LampPlace : public Behaviour {
public:
    // Centres the row on its holder: three lamps stand at -0.16, 0 and 0.16, four at -0.24, -0.08,
    // 0.08 and 0.24. The count is read once, here, so the lamps have to be under the holder before
    // the first of them starts; one added later does not move the others.
    void Start() override
    {
        const Transform* row = transform().parent();
        const int count = row != nullptr ? row->childCount() : 1;
        const float spacing = 0.16f;
        transform().localPosition = Vector3(
            (static_cast<float>(transform().GetSiblingIndex()) - 0.5f * static_cast<float>(count - 1)) * spacing, 0.0f, 0.0f);
    }
};

// A straight cable segment from the tile's middle toward one side.
void Segment(Transform& parent, int side, float radius, const Color& color, bool lit, const std::string& name)
{
    // The bar is half a tile long and centred halfway to the edge, so it runs exactly from the
    // middle to the side. It is modelled along z and turned by 90 degrees per side number. Here
    // radius is the full thickness of the square bar, not half of it.
    const Vector3 end = SideMiddle(side);
    Mesh mesh = MeshBuilder::Box(Vector3(radius, radius, 0.5f), color);
    GameObject& seg = lit ? Glow(name, std::move(mesh), color, parent) : Part(name, std::move(mesh), color, parent);
    seg.transform().localPosition = end * 0.5f + Vector3(0.0f, 0.03f, 0.0f);
    seg.transform().localRotation = Rotation::Euler(0.0f, 90.0f * static_cast<float>(side), 0.0f);
}
}  // namespace

// Gives the middle of a tile's edge in the tile's space, where the tile is 1 wide, z points north
// and x east. The mask wraps the number round, so 4 is north again and -1 is west.
Vector3 SideMiddle(int side)
{
    switch (side & 3) {
    case 0: return Vector3(0.0f, 0.0f, 0.5f);
    case 1: return Vector3(0.5f, 0.0f, 0.0f);
    case 2: return Vector3(0.0f, 0.0f, -0.5f);
    default: return Vector3(-0.5f, 0.0f, 0.0f);
    }
}

void RegisterTemplates()
{
    // Several generators may ask for the template; only the first call registers it.
    if (Templates::Has(lampTemplate))
        return;
    Templates::Register(lampTemplate, [](GameObject& root) {
        // Lit, a bulb stands out of the socket with rays round it: a lamp reads lit by its shape,
        // not only by its glow.
        GameObject& lit = GameObject::Create("Lit", &root.transform());
        Glow("Bulb", MeshBuilder::Sphere(0.055f, glow, 12, 8), glow, lit.transform()).transform().localPosition =
            Vector3(0.0f, 0.06f, 0.0f);
        for (int k = 0; k < 4; ++k) {
            GameObject& ray = Glow("Ray", MeshBuilder::Box(Vector3(0.018f, 0.05f, 0.018f), glow), glow, lit.transform());
            // The four rays lean at -60, -20, 20 and 60 degrees, a fan over the top of the bulb.
            // Each is pushed out 0.1 along its own direction from the bulb's centre, which leaves
            // a gap of 0.02 between the bulb and the ray.
            ray.transform().localRotation = Rotation::Euler(0.0f, 0.0f, -60.0f + 40.0f * static_cast<float>(k));
            ray.transform().localPosition =
                ray.transform().localRotation * Vector3(0.0f, 0.1f, 0.0f) + Vector3(0.0f, 0.06f, 0.0f);
        }
        lit.SetActive(false);
        Part("Socket", MeshBuilder::Cylinder(0.045f, 0.04f, iron, 12), iron, root.transform());
        // On the root, so that each lamp made from the template finds its own place in the row.
        root.AddComponent<LampPlace>();
    });
}

// Builds the generator with its foot at the root's origin, so the caller can place it by moving
// the root alone.
GameObject& CreateGenerator(Transform& parent)
{
    GameObject& root = GameObject::Create("Generator", &parent);
    GameObject& boiler = Part("Boiler", MeshBuilder::Cylinder(0.2f, 0.32f, brass), brass, root.transform());
    boiler.transform().localPosition = Vector3(0.0f, 0.16f, 0.0f);
    GameObject& chimney = Part("Chimney", MeshBuilder::Cylinder(0.05f, 0.22f, iron), iron, root.transform());
    chimney.transform().localPosition = Vector3(0.08f, 0.42f, 0.06f);
    GameObject& gauge = Part("Gauge", MeshBuilder::Cylinder(0.06f, 0.02f, white), white, root.transform());
    gauge.transform().localPosition = Vector3(0.0f, 0.22f, -0.2f);
    // Tips the disc on its edge so its flat face looks out from the boiler; it sits at the
    // boiler's radius of 0.2.
    gauge.transform().localRotation = Rotation::Euler(90.0f, 0.0f, 0.0f);
    GameObject& steam = GameObject::Create("Steam", &chimney.transform());
    // Just above the chimney's mouth, which is 0.11 over its centre. The turn after it points the
    // emitter's forward axis upward.
    steam.transform().localPosition = Vector3(0.0f, 0.12f, 0.0f);
    steam.transform().localRotation = Rotation::Euler(-90.0f, 0.0f, 0.0f);
    ParticleSystem& puffs = steam.AddComponent<ParticleSystem>();
    // With lives of at most 1.4 seconds, this keeps no more than about six puffs in the air.
    puffs.rateOverTime = 4.0f;
    puffs.startLifetime = MinMax(0.8f, 1.4f);
    puffs.startSpeed = MinMax(0.15f, 0.3f);
    puffs.startSize = MinMax(0.06f, 0.12f);
    puffs.shapeAngle = 15.0f;
    puffs.startColor = Color(0.92f, 0.92f, 0.95f, 0.7f);
    return root;
}

// Builds the cable twice: a copper one that stays visible and a glowing one over it, handed back
// through lit and hidden at first. Showing or hiding that one object is enough to switch the
// cable's look.
GameObject& CreateCable(Transform& parent, int a, int b, GameObject*& lit)
{
    GameObject& root = GameObject::Create("Cable", &parent);
    Segment(root.transform(), a, 0.05f, copper, false, "CableA");
    Segment(root.transform(), b, 0.05f, copper, false, "CableB");
    GameObject& joint = Part("Joint", MeshBuilder::Sphere(0.045f, copper, 10, 6), copper, root.transform());
    joint.transform().localPosition = Vector3(0.0f, 0.03f, 0.0f);
    GameObject& glowing = GameObject::Create("CableLit", &root.transform());
    // Slightly thicker than the copper's 0.05, so the glowing bars enclose it and their surfaces
    // do not flicker against each other. At a height of 0.03 they still clear the face by 0.001.
    Segment(glowing.transform(), a, 0.058f, glow, true, "LitA");
    Segment(glowing.transform(), b, 0.058f, glow, true, "LitB");
    // Beads of current along a live cable: live reads by its shape too, not only by its glow.
    for (int side : {a, b})
        for (float along : {0.3f, 0.7f}) {
            GameObject& bead = Glow("Bead", MeshBuilder::Sphere(0.06f, glow, 12, 8), glow, glowing.transform());
            // The factors are shares of the way to the edge, so the beads lie 0.15 and 0.35 from
            // the middle on each arm.
            bead.transform().localPosition = SideMiddle(side) * along + Vector3(0.0f, 0.03f, 0.0f);
        }
    glowing.SetActive(false);
    lit = &glowing;
    return root;
}

// A wide, short-lived spray pointing up from the connector. It is returned hidden, and the
// particles belong to this one object, so activating it is what makes the sparks appear.
GameObject& CreateSparks(Transform& parent)
{
    GameObject& sparks = GameObject::Create("Sparks", &parent);
    sparks.transform().localPosition = Vector3(0.0f, 0.05f, 0.0f);
    sparks.transform().localRotation = Rotation::Euler(-90.0f, 0.0f, 0.0f);
    ParticleSystem& p = sparks.AddComponent<ParticleSystem>();
    p.rateOverTime = 18.0f;
    p.startLifetime = MinMax(0.15f, 0.35f);
    p.startSpeed = MinMax(0.4f, 0.9f);
    p.startSize = MinMax(0.015f, 0.035f);
    p.shapeAngle = 60.0f;
    p.startColor = Color(1.0f, 0.9f, 0.5f, 1.0f);
    sparks.SetActive(false);
    return sparks;
}

GameObject& CreateElevator(Transform& parent)
{
    GameObject& platform = GameObject::Create("Platform", &parent);
    // The deck is raised by half its thickness, which puts the platform's origin at its underside.
    // The animation moves that origin, so at height 0 the deck lies on the face.
    Part("Deck", MeshBuilder::RoundedBox(Vector3(0.62f, 0.05f, 0.62f), 0.01f, brass), brass, platform.transform())
        .transform()
        .localPosition = Vector3(0.0f, 0.025f, 0.0f);
    for (int k = 0; k < 4; ++k) {
        // The pistons hang 0.6 below the deck, the same length as rise. With the deck up their
        // feet just meet the face, and with it down they are sunk out of sight; a change to rise
        // needs the same change here.
        GameObject& piston = Part("Piston", MeshBuilder::Cylinder(0.03f, 0.6f, iron), iron, platform.transform());
        // The low bit of k picks left or right and its half picks front or back, so the four
        // values give the four corners.
        piston.transform().localPosition = Vector3(k % 2 == 0 ? -0.26f : 0.26f, -0.3f, k < 2 ? -0.26f : 0.26f);
    }
    return platform;
}

// One controller, built on first use and shared by the elevators. Two resting states and two
// moving ones form a loop driven by the triggers that SteamElevator sets. The names "Up" and
// "Down" matter outside this function: SteamElevator::Update compares against them to tell when
// the deck has arrived.
std::shared_ptr<const AnimatorController> ElevatorController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "SteamElevator";
        c->AddTrigger("TriggerUp");
        c->AddTrigger("TriggerDown");
        AnimationClip down;
        down.name = "Down";
        down.sample = [](float, Pose& p) { p["Platform"].localPosition = Vector3(0.0f); };
        c->AddState("Down", std::move(down));
        AnimationClip rising;
        rising.name = "Rising";
        rising.length = seconds;
        rising.sample = [](float t, Pose& p) { p["Platform"].localPosition = Vector3(0.0f, rise * Smooth(t / seconds), 0.0f); };
        // The hook on entering Rising closes the road before the deck leaves the face. Its
        // counterpart sits on leaving Lowering, so the road opens only after the descent; if that
        // exit leads back to Rising, TriggerBlockade refuses to open because statusUp is already
        // true.
        c->AddState("Rising", std::move(rising)).AddStateMachineBehaviour<ElevatorBehaviour>().triggerEnter = true;
        AnimationClip up;
        up.name = "Up";
        up.sample = [](float, Pose& p) { p["Platform"].localPosition = Vector3(0.0f, rise, 0.0f); };
        c->AddState("Up", std::move(up));
        AnimationClip lowering;
        lowering.name = "Lowering";
        lowering.length = seconds;
        // Mirrors Rising with the same rise and seconds, so each moving clip ends at the height
        // where the next resting state holds the deck.
        lowering.sample = [](float t, Pose& p) {
            p["Platform"].localPosition = Vector3(0.0f, rise * (1.0f - Smooth(t / seconds)), 0.0f);
        };
        c->AddState("Lowering", std::move(lowering)).AddStateMachineBehaviour<ElevatorBehaviour>().triggerExit = true;
        c->FindState("Down")->AddTransition("Rising").If("TriggerUp").Duration(0.0f);
        // Leaves only when the clip has played to its end, with no blending: the deck is already
        // at the height that Up holds.
        c->FindState("Rising")->AddTransition("Up").ExitTime(1.0f).Duration(0.0f);
        // A chain lost during the rise turns the deck back at once and does not wait for Up.
        // Lowering has the matching way back to Rising.
        c->FindState("Rising")->AddTransition("Lowering").If("TriggerDown").Duration(0.0f);
        c->FindState("Up")->AddTransition("Lowering").If("TriggerDown").Duration(0.0f);
        c->FindState("Lowering")->AddTransition("Down").ExitTime(1.0f).Duration(0.0f);
        c->FindState("Lowering")->AddTransition("Rising").If("TriggerUp").Duration(0.0f);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

// The ring's top is at 0.02 and the cap's at 0.0475, so the cap stands clearly out of the ring.
GameObject& CreateButton(Transform& parent)
{
    GameObject& root = GameObject::Create("Button", &parent);
    Part("Ring", MeshBuilder::Cylinder(0.2f, 0.02f, iron), iron, root.transform()).transform().localPosition =
        Vector3(0.0f, 0.01f, 0.0f);
    Part("Cap", MeshBuilder::Cylinder(0.15f, 0.035f, Color(0.9f, 0.2f, 0.15f)), Color(0.9f, 0.2f, 0.15f), root.transform())
        .transform()
        .localPosition = Vector3(0.0f, 0.03f, 0.0f);
    return root;
}

// The wall is wide along x and thin along z, so it stands across a road that runs along its
// parent's z. Raised by half its height, it rests on the face.
GameObject& CreateWhiteWall(Transform& parent)
{
    GameObject& wall = Part("WhiteWall", MeshBuilder::RoundedBox(Vector3(0.9f, 0.45f, 0.12f), 0.02f, white), white, parent);
    wall.transform().localPosition = Vector3(0.0f, 0.225f, 0.0f);
    return wall;
}

// A low strip 0.04 deeper than the wall, showing 0.02 on either side of its foot. It is an object
// of its own, so hiding the wall does not hide it.
GameObject& CreateWallCap(Transform& parent)
{
    GameObject& cap = Part("Mesh0white", MeshBuilder::Box(Vector3(0.9f, 0.03f, 0.16f), white), white, parent);
    cap.transform().localPosition = Vector3(0.0f, 0.015f, 0.0f);
    return cap;
}

// The posts stand 0.38 to either side of the middle, leaving the centre of the tile free for the
// walker. The lintel sinks 0.005 into the post tops and the signal as far into the lintel, so no
// gaps show.
GameObject& CreateGate(Transform& parent)
{
    GameObject& root = GameObject::Create("Gate", &parent);
    for (int k = 0; k < 2; ++k) {
        GameObject& post = Part("Post", MeshBuilder::Cylinder(0.035f, 0.5f, brass), brass, root.transform());
        post.transform().localPosition = Vector3(k == 0 ? -0.38f : 0.38f, 0.25f, 0.0f);
    }
    Part("Lintel", MeshBuilder::Box(Vector3(0.84f, 0.05f, 0.07f), brass), brass, root.transform()).transform().localPosition =
        Vector3(0.0f, 0.52f, 0.0f);
    Glow("Signal", MeshBuilder::Sphere(0.04f, Color(0.4f, 1.0f, 0.5f), 10, 6), Color(0.4f, 1.0f, 0.5f), root.transform())
        .transform()
        .localPosition = Vector3(0.0f, 0.58f, 0.0f);
    return root;
}

// The sizes are in the parent's units. Under the laser bank's scale of 0.025 a length of 36
// becomes 0.9 of a tile and the thickness of 1 becomes 0.025.
GameObject& CreateLaserBeam(Transform& parent, float tileUnits)
{
    // Thick enough to read as a bar across the tile at a phone's arm's length, lit or not.
    GameObject& beam = Glow("Beam", MeshBuilder::Box(Vector3(tileUnits, 1.0f, 1.0f), laserRed), laserRed, parent);
    return beam;
}

GameObject& CreateLaserPosts(Transform& parent)
{
    GameObject& root = GameObject::Create("LaserPosts", &parent);
    for (int k = 0; k < 2; ++k) {
        GameObject& post = Part("Emitter", MeshBuilder::Box(Vector3(0.06f, 0.5f, 0.06f), iron), iron, root.transform());
        // The posts' inner faces are at 0.44, while a beam of 0.9 reaches 0.45, so the beam's ends
        // are hidden inside them. Their outer faces are in line with the tile's edges.
        post.transform().localPosition = Vector3(k == 0 ? -0.47f : 0.47f, 0.25f, 0.0f);
    }
    return root;
}

// The cells lie on the upward side, which is the side SolarPanelTurn points at the camera. The
// frame sits lower and is 0.02 larger each way, so it shows as a rim of 0.01 round them.
GameObject& CreateSolarPanel(Transform& parent)
{
    GameObject& panel = GameObject::Create("Panel", &parent);
    Part("Cells", MeshBuilder::Box(Vector3(0.22f, 0.015f, 0.16f), Color(0.12f, 0.2f, 0.45f)), Color(0.12f, 0.2f, 0.45f),
         panel.transform());
    Part("Frame", MeshBuilder::Box(Vector3(0.24f, 0.01f, 0.18f), iron), iron, panel.transform()).transform().localPosition =
        Vector3(0.0f, -0.01f, 0.0f);
    return panel;
}

// Made on first use and shared by later callers. The envelope is flat, with no fade in or out,
// because a fade would be heard as a pulse at each repeat of the loop.
std::shared_ptr<AudioClip> HumSound()
{
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        // A mains hum that loops cleanly: whole cycles of 50 Hz and its harmonics in one second.
        Synth::AddTone(b, 0.0f, Synth::Tone{Synth::Wave::Saw, 50.0f, 0.0f, 1.0f, Synth::Adsr{0.0f, 0.0f, 1.0f, 0.0f}, 0.3f});
        Synth::AddTone(b, 0.0f, Synth::Tone{Synth::Wave::Sine, 100.0f, 0.0f, 1.0f, Synth::Adsr{0.0f, 0.0f, 1.0f, 0.0f}, 0.4f});
        Synth::LowPass(b, 600.0f);
        return Clip("steam_hum", std::move(b));
    }();
    return clip;
}

// Both the noise and the tone climb, from 800 to 4000 Hz and from 90 to 160 Hz, to go with the
// deck's rise. The noise lasts 0.7 seconds, just under the 0.8 of the travel.
std::shared_ptr<AudioClip> ElevatorUpSound()
{
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        // A hiss of steam and a rising piston groan.
        Synth::AddNoiseSweep(b, 0.0f, 0.7f, 800.0f, 4000.0f, 0.9f, Synth::Adsr{0.02f, 0.2f, 0.5f, 0.3f}, 0.6f, 501);
        Synth::AddTone(b, 0.0f,
                       Synth::Tone{Synth::Wave::Triangle, 90.0f, 160.0f, 0.6f, Synth::Adsr{0.05f, 0.2f, 0.6f, 0.2f}, 0.5f});
        return Clip("steam_elevator_up", std::move(b));
    }();
    return clip;
}

// The counterpart of the rising sound: the same envelopes and lengths, with the noise and the tone
// sweeping downward.
std::shared_ptr<AudioClip> ElevatorDownSound()
{
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        Synth::AddNoiseSweep(b, 0.0f, 0.7f, 3000.0f, 600.0f, 0.9f, Synth::Adsr{0.02f, 0.2f, 0.5f, 0.3f}, 0.6f, 502);
        Synth::AddTone(b, 0.0f,
                       Synth::Tone{Synth::Wave::Triangle, 160.0f, 80.0f, 0.6f, Synth::Adsr{0.05f, 0.2f, 0.6f, 0.2f}, 0.5f});
        return Clip("steam_elevator_down", std::move(b));
    }();
    return clip;
}

// Looped while the panels turn, so it follows the hum's rule: 220 Hz fits a whole number of cycles
// into the one second, and the envelope is flat. The low pass takes the edge off the square wave.
std::shared_ptr<AudioClip> MotorSound()
{
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        // A small servo's whine with a gear ripple.
        Synth::AddTone(
            b, 0.0f,
            Synth::Tone{Synth::Wave::Square, 220.0f, 0.0f, 1.0f, Synth::Adsr{0.0f, 0.0f, 1.0f, 0.0f}, 0.15f, 12.0f, 30.0f});
        Synth::LowPass(b, 1200.0f);
        return Clip("steam_motor", std::move(b));
    }();
    return clip;
}

}  // namespace SteamLooks
