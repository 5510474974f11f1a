// The Lava planet's device models, clips and sounds.
#include "mechanics/lava/LavaLooks.h"

#include "mechanics/LookParts.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/synth/Synth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "scenery/models/Models.h"

#include <algorithm>
#include <cmath>

namespace LavaLooks {
namespace {
using LookParts::Clip;
using LookParts::Glow;
using LookParts::Part;
using LookParts::Smooth;

const Color rockColor(0.22f, 0.16f, 0.14f, 1.0f);
const Color basaltColor(0.16f, 0.13f, 0.13f, 1.0f);
const Color lavaColor(1.0f, 0.42f, 0.05f, 1.0f);
const Color lavaHot(1.0f, 0.85f, 0.25f, 1.0f);
// Shared by the whole rock and its broken chunks, so the swap from one to the other shows no
// change of colour.
const Color asteroidColor(0.46f, 0.42f, 0.4f, 1.0f);

ParticleSystem& Particles(GameObject& owner)
{
    ParticleSystem& p = owner.AddComponent<ParticleSystem>();
    // In world space, particles already in the air stay on their course when the owner moves or
    // turns.
    p.simulationSpace = ParticleSpace::World;
    return p;
}
}  // namespace

GameObject& CreateVolcano(Transform& parent)
{
    GameObject& volcano = GameObject::Create("VolcanoModel", &parent);
    Part("Cone", MeshBuilder::Cone(0.4f, 0.55f, rockColor, 24), rockColor, volcano.transform());
    GameObject& rim = Part("Rim", MeshBuilder::Torus(0.09f, 0.035f, basaltColor, 20, 8), basaltColor, volcano.transform());
    rim.transform().localPosition = Vector3(0.0f, 0.47f, 0.0f);
    GameObject& crater = Glow("Crater", MeshBuilder::Disc(0.08f, lavaHot, lavaColor, 16), lavaColor, volcano.transform());
    crater.transform().localPosition = Vector3(0.0f, 0.49f, 0.0f);
    // Lava runs down the flanks.
    for (int i = 0; i < 3; ++i) {
        GameObject& run =
            Glow("LavaRun", MeshBuilder::Box(Vector3(0.05f, 0.012f, 0.3f), lavaColor), lavaColor, volcano.transform());
        // The yaws are 20, 140 and 260 degrees, which spreads the three runs evenly round the
        // cone.
        run.transform().localRotation = Rotation::Euler(-52.0f, 120.0f * static_cast<float>(i) + 20.0f, 0.0f);
        // The offset of 0.16 is taken along the strip's own turned axis, so the rotation has to be
        // set before the position.
        run.transform().localPosition = run.transform().localRotation * Vector3(0.0f, 0.0f, 0.16f) + Vector3(0.0f, 0.3f, 0.0f);
    }
    return volcano;
}

GameObject& CreateEruption(Transform& parent)
{
    GameObject& eruption = GameObject::Create("Eruption", &parent);
    eruption.transform().localPosition = Vector3(0.0f, 0.5f, 0.0f);
    GameObject& embers = GameObject::Create("Embers", &eruption.transform());
    embers.transform().localRotation = Rotation::Euler(-90.0f, 0.0f, 0.0f);  // the cone opens upward
    ParticleSystem& fire = Particles(embers);
    fire.rateOverTime = 70.0f;
    fire.startLifetime = MinMax(0.5f, 1.1f);
    fire.startSpeed = MinMax(1.4f, 2.6f);
    fire.startSize = MinMax(0.05f, 0.12f);
    fire.shapeAngle = 22.0f;
    fire.gravityModifier = 0.35f;
    fire.startColor = lavaHot;
    fire.startColorAlt = lavaColor;
    // Zero alpha at the end lets the embers fade out instead of vanishing abruptly.
    fire.colorOverLifetimeEnd = Color(0.6f, 0.1f, 0.0f, 0.0f);
    GameObject& ash = GameObject::Create("Ash", &eruption.transform());
    ash.transform().localRotation = Rotation::Euler(-90.0f, 0.0f, 0.0f);
    ParticleSystem& smoke = Particles(ash);
    smoke.rateOverTime = 18.0f;
    smoke.startLifetime = MinMax(1.2f, 2.0f);
    smoke.startSpeed = MinMax(0.5f, 0.9f);
    smoke.startSize = MinMax(0.15f, 0.3f);
    smoke.sizeOverLifetimeEnd = 2.5f;
    smoke.shapeAngle = 12.0f;
    smoke.startColor = Color(0.25f, 0.22f, 0.22f, 0.8f);
    smoke.startColorAlt = Color(0.4f, 0.35f, 0.33f, 0.7f);
    GameObject& glow = Glow("Fountain", MeshBuilder::Sphere(0.12f, lavaHot, 12, 8), lavaHot, eruption.transform());
    // Stretched in height only, so the sphere looks like a jet.
    glow.transform().localScale = Vector3(1.0f, 1.8f, 1.0f);
    // Handed over switched off: nothing shows until the owner activates it. BuildVolcano passes it
    // to LavaMechanic as ownExplosion.
    eruption.SetActive(false);
    return eruption;
}

// The names of the two children are a contract. The clips of LavaPoolController pose "LavaPool" by
// name, and LavaBuilders finds "LavaHeat" by name to hand it to LavaFlood and LavaAnimationEvents.
// Renaming one here alone breaks that link.
void CreateLavaPool(Transform& owner)
{
    GameObject& pool = Glow("LavaPool", MeshBuilder::RoundedPlate(0.92f, 0.92f, 0.05f, 0.1f, lavaColor), lavaColor, owner);
    pool.transform().localPosition = Vector3(0.0f, 0.005f, 0.0f);
    // The same scale as the Dry state, so the pool is already invisible before the animator first
    // poses it.
    pool.transform().localScale = Vector3(0.0f);
    GameObject& heat = GameObject::Create("LavaHeat", &owner);
    heat.transform().localRotation = Rotation::Euler(-90.0f, 0.0f, 0.0f);
    heat.transform().localPosition = Vector3(0.0f, 0.06f, 0.0f);
    ParticleSystem& sparks = Particles(heat);
    sparks.rateOverTime = 14.0f;
    sparks.startLifetime = MinMax(0.4f, 0.8f);
    sparks.startSpeed = MinMax(0.2f, 0.5f);
    sparks.startSize = MinMax(0.03f, 0.06f);
    sparks.shape = ParticleShape::Sphere;
    sparks.shapeRadius = 0.35f;
    sparks.startColor = lavaHot;
    sparks.startColorAlt = lavaColor;
    heat.SetActive(false);
}

// The controller is built on the first call and shared by every pool. A tile goes from Dry to
// Flooded on "TurnOn" and to Receding on "TurnOff"; from there it dries when the clip ends or
// floods again on another "TurnOn".
std::shared_ptr<const AnimatorController> LavaPoolController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "LavaPool";
        c->AddTrigger("TurnOn");
        c->AddTrigger("TurnOff");
        AnimationClip dry;
        dry.name = "Dry";
        dry.sample = [](float, Pose& p) { p["LavaPool"].localScale = Vector3(0.0f); };
        c->AddState("Dry", std::move(dry));
        AnimationClip flooded;
        flooded.name = "Flooded";
        flooded.length = 0.4f;
        // The lava wells up from the middle and spreads to the tile's rim.
        flooded.sample = [](float t, Pose& p) {
            const float s = Smooth(t);
            // At s = 0 the pool is 0.3 wide and 0.2 high, at s = 1 it has its full size. Starting
            // above zero makes the lava visible from the first moment of the flood.
            p["LavaPool"].localScale = Vector3(0.3f + 0.7f * s, 0.2f + 0.8f * s, 0.3f + 0.7f * s);
        };
        // Sent at time 0, so the heat comes on as the clip starts. The name must match the message
        // that LavaAnimationEvents handles; its argument 1 means on.
        flooded.events.push_back({0.0f, "LavaTrigger", 1});
        c->AddState("Flooded", std::move(flooded));
        AnimationClip receding;
        receding.name = "Receding";
        receding.length = 0.5f;
        receding.sample = [](float t, Pose& p) {
            const float s = 1.0f - Smooth(t);
            // As s falls to 0 the scale meets the one Dry holds, so the change of state shows no
            // jump.
            p["LavaPool"].localScale = Vector3(s, s, s);
        };
        // Also sent at the start of the clip, so the heat is off while the pool is still
        // shrinking.
        receding.events.push_back({0.0f, "LavaTrigger", 0});
        c->AddState("Receding", std::move(receding));
        c->FindState("Dry")->AddTransition("Flooded").If("TurnOn");
        // Lets a new eruption flood the tile during the half second of receding, without waiting
        // for Dry.
        c->FindState("Receding")->AddTransition("Flooded").If("TurnOn");
        c->FindState("Flooded")->AddTransition("Receding").If("TurnOff");
        // No trigger is involved: reaching the end of the clip is enough.
        c->FindState("Receding")->AddTransition("Dry").ExitTime(1.0f);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

// Returns the stone's holder, not the lake. BuildRandomLava puts the animator on that holder, and
// the clips move its child "Stone"; the lake hangs from the face itself and so stays put while the
// stone sinks.
GameObject& CreateLavaStone(Transform& face)
{
    GameObject& lake = Glow("LavaLake", MeshBuilder::RoundedPlate(0.9f, 0.9f, 0.02f, 0.1f, lavaColor), lavaColor, face);
    lake.transform().localPosition = Vector3(0.0f, 0.002f, 0.0f);
    GameObject& holder = GameObject::Create("LavaStone", &face);
    GameObject& stone =
        Part("Stone", MeshBuilder::RoundedBox(Vector3(0.78f, 0.22f, 0.78f), 0.05f, basaltColor), basaltColor, holder.transform());
    // Half the stone's height of 0.22, so it stands on the face. The clips in LavaStoneController
    // repeat this 0.11 and must change with it: lowered, the centre is at 0.11 - 0.2 = -0.09 and
    // the top at 0.02.
    stone.transform().localPosition = Vector3(0.0f, 0.11f, 0.0f);
    return holder;
}

// Built anew on each call, because the parameter's name is part of the controller and can differ
// from group to group. BuildRandomLava calls it once and gives the result to all four of its
// stones.
std::shared_ptr<const AnimatorController> LavaStoneController(const std::string& parameter)
{
    auto c = std::make_shared<AnimatorController>();
    c->name = "LavaStone";
    c->AddBool(parameter);
    AnimationClip up;
    up.name = "Raised";
    up.sample = [](float, Pose& p) { p["Stone"].localPosition = Vector3(0.0f, 0.11f, 0.0f); };
    c->AddState("Raised", std::move(up));
    AnimationClip lowering;
    lowering.name = "Lowering";
    lowering.length = 0.4f;
    // Down into the lake until its top is the tile's surface, where the road runs.
    lowering.sample = [](float t, Pose& p) { p["Stone"].localPosition = Vector3(0.0f, 0.11f - 0.2f * Smooth(t), 0.0f); };
    c->AddState("Lowered", std::move(lowering));
    // No blend is needed here, as the clip itself starts at the raised height and contains the
    // whole descent.
    c->FindState("Raised")->AddTransition("Lowered").If(parameter).Duration(0.0f);
    // Raised is a still pose without any motion of its own, so this blend of 0.2 seconds is what
    // carries the stone up again.
    c->FindState("Lowered")->AddTransition("Raised").IfNot(parameter).Duration(0.2f);
    return std::shared_ptr<const AnimatorController>(c);
}

// The ring hangs from the face and not from the stone, so it keeps its height when the stone
// moves.
GameObject& CreateStepGlow(Transform& face)
{
    GameObject& ring = Glow("StepGlow", MeshBuilder::Torus(0.4f, 0.02f, lavaHot, 28, 6), lavaHot, face);
    ring.transform().localPosition = Vector3(0.0f, 0.01f, 0.0f);
    return ring;
}

GameObject& CreateAsteroidRock(Transform& parent)
{
    GameObject& rock = GameObject::Create("AsteroidRock", &parent);
    // Four slabs with dark seams between them: the tile already looks ready to fall apart.
    for (int i = 0; i < 4; ++i) {
        // Going from i = 0 to 3, the signs of (x, z) are (-,-), (+,-), (-,+) and (+,+). The
        // centres lie 0.43 apart and the slabs are 0.41 wide, which leaves seams of 0.02. The
        // broken tile uses the same order and the same 0.215, so its chunks begin where the slabs
        // were.
        const float x = (i % 2 == 0 ? -0.215f : 0.215f), z = (i < 2 ? -0.215f : 0.215f);
        GameObject& slab = Part("Slab", MeshBuilder::RoundedBox(Vector3(0.41f, 0.04f, 0.41f), 0.02f, asteroidColor),
                                asteroidColor, rock.transform());
        slab.transform().localPosition = Vector3(x, -0.018f, z);
    }
    return rock;
}

void RegisterTemplates()
{
    // Each asteroid tile built calls this, so a name already registered is left alone. The name
    // has to equal the default of AsteroidTileFall::brokenTile.
    if (Templates::Has("Lava/BrokenTile"))
        return;
    Templates::Register("Lava/BrokenTile", [](GameObject& root) {
        root.name = "BrokenTile";
        root.tag = "Tile";  // a tile that can no longer be walked to
        // PlaceAfter in LavaBuilders accepts this name where a tile has no walk target.
        GameObject::Create("noDestination", &root.transform());
        // Made when the first tile breaks and shared by the later ones.
        static const std::shared_ptr<const AnimatorController> crumble = [] {
            auto c = std::make_shared<AnimatorController>();
            c->name = "BrokenTile";
            AnimationClip fall;
            fall.name = "Crumble";
            fall.length = 1.6f;
            // The four slabs drift apart and tumble away from the planet, shrinking out of sight.
            fall.sample = [](float t, Pose& p) {
                for (int i = 0; i < 4; ++i) {
                    const float x = (i % 2 == 0 ? -1.0f : 1.0f), z = (i < 2 ? -1.0f : 1.0f);
                    const float d = Smooth(t);
                    // These names must match the parts created below, Chunk0 to Chunk3.
                    BonePose& slab = p["Chunk" + std::to_string(i)];
                    // The sideways drift is eased, while the drop grows with the square of t as in
                    // free fall: 0.35 at t = 0.5 and 1.4 at t = 1.
                    slab.localPosition = Vector3(x * (0.215f + 0.25f * d), -0.02f - 1.4f * t * t, z * (0.215f + 0.25f * d));
                    // The signs of x and z make chunks on opposite sides tumble in opposite
                    // directions.
                    slab.localRotation = Rotation::Euler(140.0f * t * x, 60.0f * t, 110.0f * t * z);
                    // At d = 1 a chunk still has a fifth of its size; it goes for good when the
                    // root is destroyed.
                    slab.localScale = Vector3(1.0f - 0.8f * d);
                }
            };
            c->AddState("Crumble", std::move(fall));
            return std::shared_ptr<const AnimatorController>(c);
        }();
        for (int i = 0; i < 4; ++i)
            Part("Chunk" + std::to_string(i), MeshBuilder::RoundedBox(Vector3(0.41f, 0.05f, 0.41f), 0.02f, asteroidColor),
                 asteroidColor, root.transform());
        root.AddComponent<Animator>().SetController(crumble);
        GameObject& dustObject = GameObject::Create("Dust", &root.transform());
        ParticleSystem& dust = Particles(dustObject);
        dust.loop = false;
        dust.duration = 0.3f;
        // With no steady emission and no loop, the dust is a single puff of 24 particles at time
        // 0.
        dust.rateOverTime = 0.0f;
        dust.bursts.push_back({0.0f, 24});
        dust.shape = ParticleShape::Sphere;
        dust.shapeRadius = 0.4f;
        dust.startLifetime = MinMax(0.5f, 1.0f);
        dust.startSpeed = MinMax(0.2f, 0.6f);
        dust.startSize = MinMax(0.06f, 0.14f);
        dust.startColor = Color(0.55f, 0.5f, 0.47f, 0.9f);
        AudioSource& sound = root.AddComponent<AudioSource>();
        sound.clip = CrumbleSound();
        sound.playOnAwake = true;
        // Two seconds outlast the crumble of 1.6 and the dust, which lives 1.0 at most. A longer
        // clip needs a later removal, or it is cut short.
        Destroy(&root, 2.0f);
    });
}

std::vector<std::shared_ptr<AudioClip>> EruptionSounds()
{
    // Synthesised on the first call only; callers get their own list, but its pointers lead to the
    // same clips.
    static const std::vector<std::shared_ptr<AudioClip>> clips = [] {
        std::vector<std::shared_ptr<AudioClip>> out;
        // The three variants differ through k: the boom's first figure is 70, 62 and 54, and the
        // roar's is 1400, 1200 and 1000.
        for (int k = 0; k < 3; ++k) {
            Synth::Buffer b;
            // A deep boom, a roar of rushing gas and the patter of falling cinders.
            Synth::AddTone(b, 0.0f,
                           Synth::Tone{Synth::Wave::Sine, 70.0f - 8.0f * static_cast<float>(k), 32.0f, 0.6f,
                                       Synth::Adsr{0.005f, 0.4f, 0.2f, 0.3f}, 0.9f});
            Synth::AddNoiseSweep(b, 0.02f, 1.1f, 1400.0f - 200.0f * static_cast<float>(k), 180.0f, 0.7f,
                                 Synth::Adsr{0.02f, 0.5f, 0.3f, 0.5f}, 0.8f, 400 + static_cast<unsigned>(k));
            // The six cinders start between 0.5 and 1.15 seconds, and 10 * k + i gives each of the
            // eighteen its own last argument.
            for (int i = 0; i < 6; ++i)
                Synth::AddNoiseSweep(b, 0.5f + 0.13f * static_cast<float>(i), 0.06f, 5000.0f, 2500.0f, 2.0f,
                                     Synth::Adsr{0.002f, 0.03f, 0.0f, 0.03f}, 0.15f, 500 + static_cast<unsigned>(10 * k + i));
            // Comes after all the layers are in the buffer, so that it filters the whole mix.
            Synth::LowPass(b, 3500.0f);
            Synth::Pad(b, 0.1f);
            out.push_back(Clip(k == 0 ? "eruption_1" : k == 1 ? "eruption_2" : "eruption_3", std::move(b)));
        }
        return out;
    }();
    return clips;
}

std::shared_ptr<AudioClip> CrumbleSound()
{
    // The template asks for this sound at every break, so it is kept after the first synthesis.
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        // Stone cracking, then rubble knocking as it falls away.
        Synth::AddNoiseSweep(b, 0.0f, 0.18f, 4000.0f, 1200.0f, 1.5f, Synth::Adsr{0.001f, 0.08f, 0.0f, 0.08f}, 0.8f, 611);
        // Five knocks start from 0.15 to 0.59 seconds, and their last-but-one figure falls from
        // 0.5 to 0.22, so the rubble dies away.
        for (int i = 0; i < 5; ++i)
            Synth::AddNoiseSweep(b, 0.15f + 0.11f * static_cast<float>(i), 0.07f, 900.0f, 300.0f, 1.0f,
                                 Synth::Adsr{0.002f, 0.04f, 0.0f, 0.03f}, 0.5f - 0.07f * static_cast<float>(i),
                                 620 + static_cast<unsigned>(i));
        Synth::Pad(b, 0.1f);
        return Clip("asteroid_crumble", std::move(b));
    }();
    return clip;
}

}  // namespace LavaLooks
