// The Jungle devices' models, clips, particles and sounds.
#include "mechanics/jungle/JungleLooks.h"

#include "mechanics/LookParts.h"
#include "platform/audio/synth/Synth.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "scenery/models/Models.h"

#include <algorithm>
#include <cmath>

namespace JungleLooks {
namespace {
using LookParts::Clip;
using LookParts::Part;
using LookParts::Smooth;

// The file's palette. Devices share these constants, so changing one can recolour several parts:
// stemColor covers the fly trap's stem, lower jaw and leaves.
const Color portalColor(0.35f, 0.95f, 0.75f, 1.0f);
const Color wayOutColor(0.6f, 1.0f, 0.85f, 1.0f);
const Color noWayOutColor(1.0f, 0.35f, 0.25f, 1.0f);
const Color stoneColor(0.42f, 0.46f, 0.38f, 1.0f);
const Color stemColor(0.22f, 0.55f, 0.2f, 1.0f);
const Color jawColor(0.75f, 0.2f, 0.25f, 1.0f);
const Color acidColor(0.55f, 0.95f, 0.15f, 1.0f);
const Color sandColor(0.88f, 0.76f, 0.5f, 1.0f);
const Color wallColor(0.25f, 0.45f, 0.9f, 1.0f);

// A lit portal's glow says by its colour whether the astronaut can leave it; these signs say it by
// their shape for players who cannot tell the green glow from the red: a beam of light stands up
// from a portal with a way out, a cross lies in one without. Each sign shows while its glow plays
// (the builder names the glows "PortalSelection" and "PortalNotSelectable", beside the ring).
class PortalSigns : public Behaviour {
public:
    // Both signs are set by CreatePortalRing. Mirror checks for null, so a frame that runs before
    // they are set does no harm.
    Ref<GameObject> wayOut, noWayOut;

    // Polls each frame because Portal::MakeSelectable only starts and stops the glows and never
    // tells the signs.
    void Update() override
    {
        Mirror(wayOut, "PortalSelection");
        Mirror(noWayOut, "PortalNotSelectable");
    }

private:
    // Copies the playing state of one glow onto one sign. The glow is looked up by name on every
    // call, so it may be added to the portal after the ring; while it is missing, the sign stays
    // hidden.
    void Mirror(const Ref<GameObject>& sign, const char* glowName) const
    {
        GameObject* shown = sign.Get();
        // This component sits on the ring, so its parent is the portal object that also holds the
        // glows.
        const Transform* portal = transform().parent();
        const Transform* glow = portal != nullptr ? portal->Find(glowName) : nullptr;
        const ParticleSystem* p = glow != nullptr ? glow->gameObject().GetComponent<ParticleSystem>() : nullptr;
        const bool on = p != nullptr && p->isPlaying();
        // SetActive is called only on a change, not on every frame.
        if (shown != nullptr && shown->activeSelf() != on)
            shown->SetActive(on);
    }
};

// Packs a sampling function into a clip. The function gets the time in seconds from the clip's
// start and writes local transforms into the pose under paths such as "PortalRing/Ring". Those
// paths begin below the animated object, so they must match the names given in the Create
// functions.
AnimationClip Pose1(const std::string& name, float length, bool loop, std::function<void(float, Pose&)> sample)
{
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    clip.sample = std::move(sample);
    return clip;
}
}  // namespace

// Builds the base disc, the glowing torus and the two signs under one "PortalRing" object.
// PortalController animates "PortalRing" and "PortalRing/Ring", so renaming either object here
// means changing the clips as well.
GameObject& CreatePortalRing(Transform& parent)
{
    GameObject& ring = GameObject::Create("PortalRing", &parent);
    Part("Base", MeshBuilder::Disc(0.36f, Color(0.1f, 0.3f, 0.3f, 1.0f), stoneColor), stoneColor, ring.transform())
        .transform()
        .localPosition = Vector3(0.0f, 0.01f, 0.0f);
    GameObject& torus = Models::CreateMeshObject("Ring", std::make_shared<Mesh>(MeshBuilder::Torus(0.3f, 0.04f, portalColor)),
                                                 Models::GlowMaterial("PortalRing", portalColor), &ring.transform());
    torus.transform().localPosition = Vector3(0.0f, 0.04f, 0.0f);

    // The component goes on the ring and not on the signs, because the ring stays active while the
    // signs are switched off and on.
    PortalSigns& signs = ring.AddComponent<PortalSigns>();
    GameObject& wayOut = GameObject::Create("WayOutSign", &ring.transform());
    LookParts::Glow("Beam", MeshBuilder::Cylinder(0.04f, 0.6f, wayOutColor, 12), wayOutColor, wayOut.transform())
        .transform()
        .localPosition = Vector3(0.0f, 0.32f, 0.0f);
    LookParts::Glow("Tip", MeshBuilder::Sphere(0.075f, wayOutColor, 12, 8), wayOutColor, wayOut.transform())
        .transform()
        .localPosition = Vector3(0.0f, 0.64f, 0.0f);
    // Starts hidden, as does the cross below; PortalSigns shows a sign once its glow plays.
    wayOut.SetActive(false);
    signs.wayOut = &wayOut;
    GameObject& noWayOut = GameObject::Create("NoWayOutSign", &ring.transform());
    // Two equal bars turned 45 degrees to either side lie at right angles to each other and make
    // the cross.
    for (float angle : {45.0f, -45.0f}) {
        GameObject& bar = LookParts::Glow("Bar", MeshBuilder::RoundedBox(Vector3(0.44f, 0.06f, 0.09f), 0.02f, noWayOutColor),
                                          noWayOutColor, noWayOut.transform());
        bar.transform().localPosition = Vector3(0.0f, 0.07f, 0.0f);
        bar.transform().localRotation = Rotation::Euler(0.0f, angle, 0.0f);
    }
    noWayOut.SetActive(false);
    signs.noWayOut = &noWayOut;
    return ring;
}

// Built on the first call and then shared by all portals. It is const, so one portal cannot alter
// it for the others.
std::shared_ptr<const AnimatorController> PortalController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Portal";
        // Portal::Collapse fires this trigger by name, so the two strings must stay equal.
        c->AddTrigger("Collapse");
        // The ring turns slowly while live.
        c->AddState("Live", Pose1("Live", 4.0f, true, [](float t, Pose& p) {
                        // Four seconds at 360 degrees each make 1440 degrees, a whole number of
                        // turns, so the loop restarts without a jump.
                        p["PortalRing/Ring"].localRotation = Rotation::Euler(0.0f, 360.0f * t, 0.0f);
                    }));
        c->AddState("Collapsed", Pose1("Collapsed", 0.8f, false, [](float t, Pose& p) {
                        const float k = 1.0f - Smooth(t);
                        p["PortalRing"].localScale = Vector3(k, 1.0f, k);
                    }));
        // No transition leads out of "Collapsed": a portal that has collapsed does not come back
        // to life.
        c->FindState("Live")->AddTransition("Collapsed").If("Collapse").Duration(0.0f);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

// Makes a child that holds one particle system. The child's name matters for the portal glows,
// since PortalSigns finds them by it.
ParticleSystem& Effect(Transform& parent, const std::string& name, const Color& color, float rate, bool loop, float lift)
{
    GameObject& holder = GameObject::Create(name, &parent);
    holder.transform().localPosition = Vector3(0.0f, lift, 0.0f);
    // The quarter turn stands the emitter's axis upright, so the narrow cone of particles rises
    // from the tile instead of running along it.
    holder.transform().localRotation = Rotation::Euler(-90.0f, 0.0f, 0.0f);
    ParticleSystem& p = holder.AddComponent<ParticleSystem>();
    // Nothing is emitted until a behaviour calls Play.
    p.playOnAwake = false;
    p.loop = loop;
    // A one-shot effect emits for half a second, so a rate of 40 gives about 20 particles. With
    // lifetimes up to 0.9 s, the last of them is gone about 1.4 s after the start.
    p.duration = loop ? 1.0f : 0.5f;
    p.rateOverTime = rate;
    p.startLifetime = MinMax(0.4f, 0.9f);
    p.startSpeed = MinMax(0.2f, 0.6f);
    p.startSize = MinMax(0.04f, 0.1f);
    p.shapeRadius = 0.25f;
    p.shapeAngle = 15.0f;
    p.startColor = color;
    // The second start colour is white with the same alpha as the first, so the tint varies
    // between particles while a see-through colour stays equally see-through.
    p.startColorAlt = Color(1.0f, 1.0f, 1.0f, color.a);
    return p;
}

// Two bells, the second 0.08 s later and a fifth higher (1320 / 880 = 1.5). The clip is generated
// on the first call and the same one is handed out afterwards.
std::shared_ptr<AudioClip> PortalChosenSound()
{
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        Synth::AddBell(b, 0.0f, 880.0f, 0.6f, 0.5f);
        Synth::AddBell(b, 0.08f, 1320.0f, 0.4f, 0.5f);
        Synth::Pad(b, 0.1f);
        return Clip("portal_chosen", std::move(b));
    }();
    return clip;
}

std::shared_ptr<AudioClip> PortalCollapseSound()
{
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        // Stone settling: a low thud under falling grit.
        Synth::AddTone(b, 0.0f,
                       Synth::Tone{Synth::Wave::Sine, 140.0f, 60.0f, 0.25f, Synth::Adsr{0.005f, 0.2f, 0.0f, 0.1f}, 0.7f});
        // The grit enters 0.02 s after the thud, so the impact is heard first.
        Synth::AddNoiseSweep(b, 0.02f, 0.5f, 1800.0f, 400.0f, 0.8f, Synth::Adsr{0.01f, 0.3f, 0.1f, 0.2f}, 0.4f, 331);
        Synth::Pad(b, 0.1f);
        return Clip("portal_collapse", std::move(b));
    }();
    return clip;
}

// The length goes with the two seconds that Portal::SelectPortal passes to Teleport; if that wait
// changes, this sound has to change too.
std::shared_ptr<AudioClip> PortalChargeSound()
{
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        // A rising hum over the two seconds of the charge-up.
        Synth::AddTone(b, 0.0f, Synth::Tone{Synth::Wave::Sine, 220.0f, 880.0f, 1.9f, Synth::Adsr{0.1f, 0.2f, 0.8f, 0.2f}, 0.5f});
        // A second voice a fifth above the first. Both climb two octaves in the same time (220 to
        // 880, 330 to 1320), so the interval holds from start to end.
        Synth::AddTone(b, 0.0f,
                       Synth::Tone{Synth::Wave::Sine, 330.0f, 1320.0f, 1.9f, Synth::Adsr{0.1f, 0.2f, 0.6f, 0.2f}, 0.25f});
        Synth::Pad(b, 0.1f);
        return Clip("portal_charge", std::move(b));
    }();
    return clip;
}

// Builds the plant in a neutral pose. Once FlyTrapController runs, its clips set the head's
// position and the stem's scale, so the heights given here do not decide how high the trap stands
// in play.
GameObject& CreateFlyTrap(Transform& parent)
{
    GameObject& plant = GameObject::Create("FlyTrapPlant", &parent);
    GameObject& stem = Part("Stem", MeshBuilder::Cylinder(0.03f, 0.35f, stemColor), stemColor, plant.transform());
    stem.transform().localPosition = Vector3(0.0f, 0.17f, 0.0f);
    // Both jaws hang from this empty object, so the clips can lift or lunge the whole head with
    // one position and open the jaws with rotations alone.
    GameObject& head = GameObject::Create("Head", &plant.transform());
    head.transform().localPosition = Vector3(0.0f, 0.36f, 0.0f);
    Part("JawTop", MeshBuilder::Ellipsoid(Vector3(0.12f, 0.04f, 0.1f), jawColor), jawColor, head.transform())
        .transform()
        .localPosition = Vector3(0.0f, 0.04f, 0.0f);
    Part("JawBottom", MeshBuilder::Ellipsoid(Vector3(0.12f, 0.04f, 0.1f), stemColor), stemColor, head.transform())
        .transform()
        .localPosition = Vector3(0.0f, -0.02f, 0.0f);
    // The leaves belong to the plant and not to the head, so they stay at the ground while the
    // head rises.
    for (int i = 0; i < 2; ++i)
        Part("Leaf", MeshBuilder::Ellipsoid(Vector3(0.12f, 0.015f, 0.05f), stemColor), stemColor, plant.transform())
            .transform()
            .localPosition = Vector3(i == 0 ? -0.1f : 0.1f, 0.03f, 0.0f);
    return plant;
}

// The usual path is Hidden, Show, Snap, Hide and back to Hidden. Neighbouring clips meet in the
// same head height and stem scale, so a number changed in one clip must be changed in the next as
// well.
std::shared_ptr<const AnimatorController> FlyTrapController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "FlyTrap";
        c->AddTrigger("Show");
        c->AddTrigger("Hide");
        c->AddFloat("speed", 1.0f);
        // The lowered pose. It equals the start of "Show" and the end of "Hide", where k is 0:
        // head at 0.12, stem at 0.3 of its length.
        auto low = [](Pose& p) {
            p["FlyTrapPlant/Head"].localPosition = Vector3(0.0f, 0.12f, 0.0f);
            p["FlyTrapPlant/Stem"].localScale = Vector3(1.0f, 0.3f, 1.0f);
        };
        c->AddState("Hidden", Pose1("Hidden", 1.0f, true, [low](float, Pose& p) { low(p); }));
        // The rise, 1.667 s at speed 1, then the snap toward the tile.
        c->AddState("Show", Pose1("Show", 1.667f, false, [](float t, Pose& p) {
                        // k runs from 0 to 1 over the rise. At k = 0.5 the head is at 0.27, the
                        // stem at 0.9 and each jaw open by 17.5 degrees; at k = 1 they reach 0.42,
                        // 1.5 and 35 degrees.
                        const float k = Smooth(t / 1.667f);
                        p["FlyTrapPlant/Head"].localPosition = Vector3(0.0f, 0.12f + 0.3f * k, 0.0f);
                        p["FlyTrapPlant/Stem"].localScale = Vector3(1.0f, 0.3f + 1.2f * k, 1.0f);
                        const float open = 35.0f * k;
                        p["FlyTrapPlant/Head/JawTop"].localRotation = Rotation::Euler(-open, 0.0f, 0.0f);
                        p["FlyTrapPlant/Head/JawBottom"].localRotation = Rotation::Euler(open, 0.0f, 0.0f);
                    }));
        // Only the rise follows "speed": at 2 it takes about 0.83 s, while the snap and the
        // lowering keep their own lengths.
        c->FindState("Show")->speedParameter = "speed";
        c->AddState("Snap", Pose1("Snap", 0.4f, false, [](float t, Pose& p) {
                        // Out and back in one half sine. t * 2.5 reaches 1 at 0.4 s, the clip's
                        // end, so the head is furthest out, 0.25 forward, at 0.2 s and home again
                        // at the end.
                        const float reach = std::sin(Mathf::PI * std::min(1.0f, t * 2.5f));
                        p["FlyTrapPlant/Head"].localPosition = Vector3(0.0f, 0.42f, 0.25f * reach);
                        p["FlyTrapPlant/Stem"].localScale = Vector3(1.0f, 1.5f, 1.0f);
                    }));
        c->AddState("Hide", Pose1("Hide", 0.5f, false, [](float t, Pose& p) {
                        // The rise run backwards in half a second, from head 0.42 and stem 1.5
                        // down to the lowered pose.
                        const float k = 1.0f - Smooth(t / 0.5f);
                        p["FlyTrapPlant/Head"].localPosition = Vector3(0.0f, 0.12f + 0.3f * k, 0.0f);
                        p["FlyTrapPlant/Stem"].localScale = Vector3(1.0f, 0.3f + 1.2f * k, 1.0f);
                    }));
        c->FindState("Hidden")->AddTransition("Show").If("Show").Duration(0.05f);
        // A "Hide" during the rise lowers the plant before it has snapped.
        c->FindState("Show")->AddTransition("Hide").If("Hide").Duration(0.1f);
        c->FindState("Show")->AddTransition("Snap").ExitTime(1.0f).Duration(0.05f);
        // There is no exit by time here: after the lunge the plant stays up until "Hide" is fired.
        c->FindState("Snap")->AddTransition("Hide").If("Hide").Duration(0.1f);
        // A plant still on its way down can be called up again without first reaching "Hidden".
        c->FindState("Hide")->AddTransition("Show").If("Show").Duration(0.05f);
        c->FindState("Hide")->AddTransition("Hidden").ExitTime(1.0f).Duration(0.0f);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

// The plate and the bubbles are separate children of "Acid", so AcidController can move the
// bubbles while the pool lies still.
GameObject& CreateAcidPool(Transform& parent)
{
    GameObject& pool = GameObject::Create("Acid", &parent);
    Part("AcidPool", MeshBuilder::RoundedPlate(0.8f, 0.8f, 0.02f, 0.25f, acidColor), acidColor, pool.transform())
        .transform()
        .localPosition = Vector3(0.0f, 0.006f, 0.0f);
    // The bubbles are the hazard's mark: domes standing out of the pool, so acid reads as acid by its
    // shape and not only by its green.
    GameObject& bubbles = GameObject::Create("Bubbles", &pool.transform());
    for (int i = 0; i < 5; ++i) {
        // The first bubble is the larger one in the middle. The other four sit 0.24 out, a quarter
        // turn apart from a 45 degree start, which puts them about 0.17 along each axis, well
        // within the 0.8 wide plate.
        const float r = i == 0 ? 0.0f : 0.24f;
        GameObject& bubble =
            Part("Bubble", MeshBuilder::Sphere(i == 0 ? 0.09f : 0.065f, acidColor, 12, 8), acidColor, bubbles.transform());
        bubble.transform().localPosition = Vector3(r * std::cos(1.5708f * i + 0.785f), 0.03f, r * std::sin(1.5708f * i + 0.785f));
    }
    return pool;
}

std::shared_ptr<const AnimatorController> AcidController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Acid";
        c->AddBool("player");
        // Makes a sampler for a given strength. The absolute sine keeps the bubbles from dipping
        // below their rest height, while the size follows the signed sine at four times the
        // amplitude.
        auto bubbling = [](float amplitude) {
            return [amplitude](float t, Pose& p) {
                p["Acid/Bubbles"].localPosition = Vector3(0.0f, amplitude * std::fabs(std::sin(6.2831853f * t)), 0.0f);
                p["Acid/Bubbles"].localScale = Vector3(1.0f + amplitude * 4.0f * std::sin(6.2831853f * t));
            };
        };
        // At 0.01 the bubbles lift by 0.01 and their size swings between 0.96 and 1.04. Two
        // seconds are two full sine periods, so the loop closes.
        c->AddState("Calm", Pose1("Calm", 2.0f, true, bubbling(0.01f)));
        // Half a second is half a sine period, which starts and ends at zero. The bubbles
        // therefore swell from 1 to 1.2 and back without shrinking below their normal size.
        c->AddState("Boiling", Pose1("Boiling", 0.5f, true, bubbling(0.05f)));
        c->FindState("Calm")->AddTransition("Boiling").If("player").Duration(0.1f);
        c->FindState("Boiling")->AddTransition("Calm").IfNot("player").Duration(0.3f);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

// The heap gets no position here; SandController sets both its height and its squash.
GameObject& CreateSandHeap(Transform& parent)
{
    GameObject& heap = GameObject::Create("Sand", &parent);
    Part("SandHeap", MeshBuilder::Ellipsoid(Vector3(0.42f, 0.22f, 0.42f), sandColor), sandColor, heap.transform());
    return heap;
}

std::shared_ptr<const AnimatorController> SandController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Sand";
        // Starts true, so a heap stays raised until a behaviour clears the bool.
        c->AddBool("Up", true);
        auto held = [](float height) {
            return [height](float, Pose& p) {
                p["Sand/SandHeap"].localPosition = Vector3(0.0f, height, 0.0f);
                // The vertical scale follows the height: 0.1 gives full size, 0.04 gives 0.4. The
                // lowered height of -0.02 would give -0.2 and turn the mesh inside out, so 0.05 is
                // the floor.
                p["Sand/SandHeap"].localScale = Vector3(1.0f, std::max(0.05f, height / 0.1f), 1.0f);
            };
        };
        // The same height and scale rule as the held poses, so a move starts and ends exactly on
        // them and the transitions need no blending.
        auto moving = [](float from, float to) {
            return [from, to](float t, Pose& p) {
                const float h = from + (to - from) * Smooth(t / 0.35f);
                p["Sand/SandHeap"].localPosition = Vector3(0.0f, h, 0.0f);
                p["Sand/SandHeap"].localScale = Vector3(1.0f, std::max(0.05f, h / 0.1f), 1.0f);
            };
        };
        c->AddState("Raised", Pose1("Raised", 1.0f, true, held(0.1f)));
        c->AddState("Sinking", Pose1("Sinking", 0.35f, false, moving(0.1f, -0.02f)));
        c->AddState("Lowered", Pose1("Lowered", 1.0f, true, held(-0.02f)));
        c->AddState("Rising", Pose1("Rising", 0.35f, false, moving(-0.02f, 0.1f)));
        c->FindState("Raised")->AddTransition("Sinking").IfNot("Up").Duration(0.0f);
        // A move leaves only by its end. If "Up" flips halfway, the heap finishes sinking or
        // rising first and then turns round from the resting state.
        c->FindState("Sinking")->AddTransition("Lowered").ExitTime(1.0f).Duration(0.0f);
        c->FindState("Lowered")->AddTransition("Rising").If("Up").Duration(0.0f);
        c->FindState("Rising")->AddTransition("Raised").ExitTime(1.0f).Duration(0.0f);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

// Each index has its own name and corner, so a caller can tell the four pieces apart.
GameObject& CreateBlueWall(Transform& parent, int index)
{
    // Corner pieces: clear of every road, so any shape can wear them.
    GameObject& wall = Part("BlueWall" + std::to_string(index),
                            MeshBuilder::RoundedBox(Vector3(0.22f, 0.14f, 0.22f), 0.03f, wallColor), wallColor, parent);
    // Signs of x and z by index: 0 is (+, +), 1 is (-, +), 2 is (-, -) and 3 is (+, -), which goes
    // round the tile in order.
    const float x = (index == 0 || index == 3) ? 0.36f : -0.36f;
    const float z = (index == 0 || index == 1) ? 0.36f : -0.36f;
    wall.transform().localPosition = Vector3(x, 0.07f, z);
    wall.SetActive(false);
    return wall;
}

}  // namespace JungleLooks
