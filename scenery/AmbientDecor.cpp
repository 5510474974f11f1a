// The planets' ambient decorations.
#include "scenery/AmbientDecor.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scenery/IdleHooks.h"
#include "scenery/MaterialEffects.h"
#include "scenery/ParticleEffects.h"
#include "scenery/StartVariety.h"
#include "scenery/models/Models.h"

#include <cmath>
#include <string>

namespace AmbientDecor {
namespace {

// A clip that scales one child (or the object itself, for an empty bone) by 1 + amount × a bump
// over the clip, bending toward x or z.
AnimationClip Pulse(const std::string& name, const std::string& bone, float seconds, float amount, float lean)
{
    AnimationClip clip;
    clip.name = name;
    clip.length = seconds;
    // The bone name and numbers are captured by value, because the clip outlives the arguments it
    // was built from.
    clip.sample = [bone, amount, lean](float t, Pose& pose) {
        // The bump is 0 at t = 0, 1 at t = 0.5 and 0 again at t = 1, so a clip starts and ends in
        // the rest pose and states can follow one another without a jump. An amount and lean of 0
        // hold the rest pose, which turns the clip into a plain pause.
        const float bump = std::sin(3.14159265f * t);
        // Height grows half as much again as width: an amount of 0.1 peaks at 1.1 across and 1.15
        // upward.
        pose[bone].localScale = Vector3(1.0f + amount * bump, 1.0f + amount * bump * 1.5f, 1.0f + amount * bump);
        pose[bone].localRotation = Rotation::Euler(lean * bump, 0.0f, 0.5f * lean * bump);
    };
    return clip;
}

// The sheen of a frozen puddle: soft bright streaks on a pale blue, tiling.
TexturePtr SheenTexture()
{
    // Built on the first call and shared by every pool after that.
    static const TexturePtr texture = [] {
        auto t = std::make_shared<Texture>();
        t->name = "IceSheen";
        t->width = t->height = 16;
        // Filling with 255 also sets the alpha bytes, which the loop below never writes, so the
        // texture is opaque.
        t->pixels.assign(16 * 16 * 4, 255);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Using x + y makes the streaks run diagonally. One full sine period spans 16
                // texels, the texture's size, so the value at 16 equals the value at 0 and the
                // edges meet without a seam.
                const float streak = 0.5f + 0.5f * std::sin(6.2831853f * (static_cast<float>(x + y) / 16.0f));
                auto* p = &t->pixels[static_cast<size_t>((y * 16 + x) * 4)];
                // The streak lies between 0 and 1, so red runs from 170 to 250 and green from 200
                // to 255; neither leaves the range of a byte.
                p[0] = static_cast<uint8_t>(170 + 80 * streak);
                p[1] = static_cast<uint8_t>(200 + 55 * streak);
                p[2] = 255;
            }
        return t;
    }();
    return texture;
}

// Makes a one-shot emitter that stays silent until something plays it. The reference is returned
// so that the caller can adjust the settings, as FrostFlower does to turn it into a looping puff.
ParticleSystem& Sparkle(GameObject& parent, const std::string& name, const Color& color, int burst)
{
    GameObject& go = GameObject::Create(name, &parent.transform());
    go.transform().localRotation = Rotation::Euler(-90.0f, 0.0f, 0.0f);
    ParticleSystem& p = go.AddComponent<ParticleSystem>();
    p.playOnAwake = false;
    p.loop = false;
    p.duration = 0.6f;
    // With no steady rate, the burst at time 0 is the sole source of particles.
    p.rateOverTime = 0.0f;
    p.bursts.push_back({0.0f, burst});
    p.startSpeed = MinMax(0.05f, 0.2f);
    p.startLifetime = MinMax(0.4f, 0.9f);
    p.startSize = MinMax(0.02f, 0.05f);
    p.shapeRadius = 0.08f;
    p.startColor = color;
    return p;
}

}  // namespace

GameObject& AddSatellite(int planet, float radius)
{
    // The pivot turns about the world's vertical (Rotate); the satellite rides at its edge.
    GameObject& pivot = GameObject::Create("SatelliteOrbit");
    // The starting angle depends on the planet, 30 degrees for each: planet 1 starts at 30 and
    // planet 5 at 150.
    pivot.transform().SetEulerAngles(Vector3(0.0f, 30.0f * static_cast<float>(planet), 0.0f));
    pivot.AddComponent<Rotate>();
    GameObject& satellite = GameObject::Create("Satellite", &pivot.transform());
    // The offset is relative to the pivot, so turning the pivot carries the satellite round a
    // circle of `radius`, 1.6 above the pivot's origin.
    satellite.transform().localPosition = Vector3(radius, 1.6f, 0.0f);
    Models::CreateMeshObject("Body",
                             std::make_shared<Mesh>(MeshBuilder::Box(Vector3(0.12f, 0.08f, 0.08f), Color(0.8f, 0.8f, 0.85f, 1))),
                             Models::LitMaterial("SatelliteBody", Color(0.8f, 0.8f, 0.85f, 1)), &satellite.transform());
    GameObject& wings = Models::CreateMeshObject(
        "Panels", std::make_shared<Mesh>(MeshBuilder::Box(Vector3(0.42f, 0.01f, 0.07f), Color(0.25f, 0.35f, 0.7f, 1))),
        Models::LitMaterial("SatellitePanels", Color(0.25f, 0.35f, 0.7f, 1)), &satellite.transform());
    wings.transform().localPosition = Vector3(0.0f, 0.0f, 0.0f);
    // Its lamp blinks: dark and lit materials taking turns.
    auto dark = Models::LitMaterial("LampDark", Color(0.35f, 0.1f, 0.1f, 1));
    auto lit = Models::LitMaterial("LampLit", Color(1.0f, 0.3f, 0.25f, 1));
    // Emission is set on the lit material alone, so the lamp seems to glow in one half of the
    // blink and not in the other.
    lit->SetColor("_EmissionColor", Color(1.0f, 0.25f, 0.2f, 1));
    GameObject& lamp = Models::CreateMeshObject(
        "Lamp", std::make_shared<Mesh>(MeshBuilder::Sphere(0.025f, Color(1, 1, 1, 1), 8, 6)), dark, &satellite.transform());
    lamp.transform().localPosition = Vector3(0.0f, 0.06f, 0.0f);
    AutomaticMaterialChange& blink = lamp.AddComponent<AutomaticMaterialChange>();
    // The lamp was created with the dark material, which is also the first in this list.
    blink.materials = {dark, lit};
    blink.rend = lamp.GetComponent<MeshRenderer>();
    blink.changeTime = 0.8f;
    // The pivot is returned, not the satellite, so a caller that moves the result moves the whole
    // orbit.
    return pivot;
}

std::shared_ptr<const AnimatorController> CrystalController()
{
    // One controller is built on first use and shared by all crystals. It is handed out as const,
    // so no single crystal can change it for the others.
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Crystal";
        c->AddInt("idleAnim");
        // Each pass picks one of four shimmers at random.
        c->AddState("Pick", Pulse("Still", "", 0.4f, 0.0f, 0.0f)).AddStateMachineBehaviour<RandomAnimBehaviour>();
        // The four shimmers grow with k: lengths of 0.8, 1.1, 1.4 and 1.7 seconds and amounts from
        // 0.04 to 0.10. Even ones lean one way and odd ones the other.
        for (int k = 0; k < 4; ++k) {
            const std::string name = "Shimmer" + std::to_string(k);
            c->AddState(name, Pulse(name, "", 0.8f + 0.3f * static_cast<float>(k), 0.04f + 0.02f * static_cast<float>(k),
                                    k % 2 == 0 ? 4.0f : -4.0f));
            // The value of idleAnim chooses the exit, so it has to be 0 to 3; with another value
            // no transition out of Pick matches. Adding a shimmer means widening that range too.
            c->FindState("Pick")->AddTransition(name).Equals("idleAnim", k).ExitTime(1.0f).Duration(0.1f);
            // Each shimmer returns to Pick, so the next one is drawn afresh.
            c->FindState(name)->AddTransition("Pick").ExitTime(1.0f).Duration(0.1f);
        }
        return c;
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> FlowerController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "FrostFlower";
        // These names are matched as text by the transitions below, so a rename has to be made in
        // both places.
        c->AddInt("idleAnim");
        c->AddInt("loopAnim");
        c->AddBool("Mirror");
        // Choose: bloom (a few times over), sway, or rest.
        c->AddState("Choose", Pulse("Closed", "Petals", 0.3f, 0.0f, 0.0f)).AddStateMachineBehaviour<PlantsFlowerAnimBehaviour>();
        // Blooming counts its passes down; the two states take turns so every pass is an entry.
        for (const char* name : {"Bloom", "BloomAgain"}) {
            c->AddState(name, Pulse(name, "Petals", 1.0f, 0.35f, 0.0f)).AddStateMachineBehaviour<AnimationCountBehaviour>();
        }
        // For a whole number, "greater than 0" and "less than 1" leave no gap and no overlap. At
        // the end of a pass exactly one exit is open: to the other bloom state while passes
        // remain, or back to Choose.
        c->FindState("Bloom")->AddTransition("BloomAgain").Greater("loopAnim", 0).ExitTime(1.0f).Duration(0.05f);
        c->FindState("BloomAgain")->AddTransition("Bloom").Greater("loopAnim", 0).ExitTime(1.0f).Duration(0.05f);
        c->FindState("Bloom")->AddTransition("Choose").Less("loopAnim", 1).ExitTime(1.0f);
        c->FindState("BloomAgain")->AddTransition("Choose").Less("loopAnim", 1).ExitTime(1.0f);
        // Swaying leans one way; half the time it leans back the other way after.
        c->AddState("Sway", Pulse("Sway", "Petals", 1.4f, 0.02f, 10.0f)).AddStateMachineBehaviour<MirrorAnimation>();
        // The same sway with the lean negated. It has no condition on its way out, so it plays
        // once and returns to Choose.
        c->AddState("SwayBack", Pulse("SwayBack", "Petals", 1.4f, 0.02f, -10.0f));
        // The two exits test the same flag with opposite sense, so Sway cannot get stuck whichever
        // way Mirror is set.
        c->FindState("Sway")->AddTransition("SwayBack").If("Mirror").ExitTime(1.0f);
        c->FindState("Sway")->AddTransition("Choose").IfNot("Mirror").ExitTime(1.0f);
        c->FindState("SwayBack")->AddTransition("Choose").ExitTime(1.0f);
        // With no amount and no lean this is simply a two-second pause.
        c->AddState("Rest", Pulse("Rest", "Petals", 2.0f, 0.0f, 0.0f));
        c->FindState("Rest")->AddTransition("Choose").ExitTime(1.0f);
        // An idleAnim of 0 blooms, 1 sways and 2 rests. Other values match no exit and would leave
        // the flower waiting in Choose.
        c->FindState("Choose")->AddTransition("Bloom").Equals("idleAnim", 0).ExitTime(1.0f);
        c->FindState("Choose")->AddTransition("Sway").Equals("idleAnim", 1).ExitTime(1.0f);
        c->FindState("Choose")->AddTransition("Rest").Equals("idleAnim", 2).ExitTime(1.0f);
        return c;
    }();
    return controller;
}

void Crystal(GameObject& decor)
{
    // Glowing in and out: its own copy of the material, so crystals keep their own pace.
    if (MeshRenderer* renderer = decor.GetComponentInChildren<MeshRenderer>()) {
        // A decoration without a mesh renderer just goes without the glow; the glint and the
        // shimmer below are still added.
        MaterialControl& glow = decor.AddComponent<MaterialControl>();
        glow.material = renderer->material();
        glow.color1 = Color(0.0f, 0.05f, 0.1f, 1);
        glow.color2 = Color(0.25f, 0.5f, 0.75f, 1);
        glow.colorTime = 1.5f;
        glow.lerpTime = 1.0f;
    }
    // A glint now and then (its particles sit on the crystal's own object).
    GameObject& glint = GameObject::Create("Glint", &decor.transform());
    glint.transform().localPosition = Vector3(0.0f, 0.25f, 0.0f);
    // Set up by hand rather than through Sparkle, since this emitter keeps its object's own
    // rotation and the default shape radius. It does not play on awake, and FireflieTrigger is
    // added to the same object as the particles it belongs with.
    ParticleSystem& sparkle = glint.AddComponent<ParticleSystem>();
    sparkle.playOnAwake = false;
    sparkle.loop = false;
    sparkle.duration = 0.5f;
    sparkle.rateOverTime = 0.0f;
    sparkle.bursts.push_back({0.0f, 8});
    sparkle.startSpeed = MinMax(0.05f, 0.15f);
    sparkle.startLifetime = MinMax(0.3f, 0.7f);
    sparkle.startSize = MinMax(0.02f, 0.05f);
    sparkle.startColor = Color(0.9f, 0.97f, 1.0f, 0.9f);
    glint.AddComponent<FireflieTrigger>();
    // A shimmer at idle, started a little later on each crystal so they do not move in step.
    Animator& animator = decor.AddComponent<Animator>();
    animator.SetController(CrystalController());
    RandomStartAnimator& later = decor.AddComponent<RandomStartAnimator>();
    // Points at the Animator added just above on the same object, which is why that component is
    // created first.
    later.anim = &animator;
    later.minDelay = 1;
    later.maxDelay = 4;
}

void FrostPool(GameObject& holder)
{
    // Each pool gets a material of its own, while the sheen texture behind it is shared.
    auto material = std::make_shared<Material>("FrostPool", ShaderKind::Lit);
    material->SetColor("_Color", Color(0.85f, 0.93f, 1.0f, 1));
    material->SetTexture("_MainTex", SheenTexture());
    GameObject& pool = Models::CreateMeshObject(
        "FrostPool", std::make_shared<Mesh>(MeshBuilder::Quad(0.3f, 0.22f, Color(1, 1, 1, 1))), material, &holder.transform());
    // Lifted slightly off the holder's origin so the quad does not share a plane with the tile
    // beneath, which would make the two surfaces flicker.
    pool.transform().localPosition = Vector3(0.0f, 0.012f, 0.0f);
    pool.transform().localRotation = Rotation::Euler(90.0f, 0.0f, 0.0f);  // flat on the tile, facing up
    // The drift shows no seam because the sheen repeats at its edges.
    TextureScroll& scroll = pool.AddComponent<TextureScroll>();
    scroll.direction = Vector2(0.6f, 0.25f);
    scroll.rend = pool.GetComponent<MeshRenderer>();
}

void FrostFlower(GameObject& holder)
{
    GameObject& flower = GameObject::Create("FrostFlower", &holder.transform());
    flower.transform().localPosition = Vector3(-0.12f, 0.0f, 0.1f);
    // The stem is 0.12 high and its centre is placed at 0.06, so it stands on the flower's origin
    // and ends at 0.12, where the petals are attached.
    Models::CreateMeshObject(
        "Stem", std::make_shared<Mesh>(MeshBuilder::Box(Vector3(0.015f, 0.12f, 0.015f), Color(0.7f, 0.85f, 0.95f, 1))),
        Models::LitMaterial("FrostStem", Color(0.7f, 0.85f, 0.95f, 1)), &flower.transform())
        .transform()
        .localPosition = Vector3(0.0f, 0.06f, 0.0f);
    // The name must stay "Petals": the clips in FlowerController address this child by it. The
    // petals hang below it, so blooming scales them together while the stem keeps still.
    GameObject& petals = GameObject::Create("Petals", &flower.transform());
    petals.transform().localPosition = Vector3(0.0f, 0.12f, 0.0f);
    for (int k = 0; k < 5; ++k) {
        GameObject& petal = Models::CreateMeshObject(
            "Petal", std::make_shared<Mesh>(MeshBuilder::Sphere(0.03f, Color(0.9f, 0.96f, 1.0f, 1), 6, 4)),
            Models::LitMaterial("FrostPetal", Color(0.9f, 0.96f, 1.0f, 1)), &petals.transform());
        // Five petals spaced 72 degrees apart on a circle of radius 0.035. For k = 1 the angle is
        // about 1.257 radians, which puts the petal near (0.011, 0, 0.033).
        const float a = 6.2831853f * static_cast<float>(k) / 5.0f;
        petal.transform().localPosition = Vector3(0.035f * std::cos(a), 0.0f, 0.035f * std::sin(a));
    }
    // Frost puffs while the flower blooms over and over.
    ParticleSystem& puff = Sparkle(petals, "FrostPuff", Color(0.9f, 0.97f, 1.0f, 0.7f), 6);
    // These two settings replace Sparkle's one-shot behaviour. Play on awake stays off, so the
    // puffs do not begin by themselves when the flower appears.
    puff.loop = true;
    puff.rateOverTime = 5.0f;
    Animator& animator = flower.AddComponent<Animator>();
    animator.SetController(FlowerController());
    FlowerParticleControl& control = flower.AddComponent<FlowerParticleControl>();
    // The control gets both the animator and the emitter, which lets it tie the puffs to the
    // flower's state. Both are plain pointers to components within this flower.
    control.animator = &animator;
    control.particle = &puff;
}

}  // namespace AmbientDecor
