// The cast's animator controllers, with procedural clips posing the models' named parts (the
// astronaut's "Body", "Head", arms and legs; the ship and the star as a whole).
#include "play/PlayAnimations.h"

#include <cmath>

namespace PlayAnimations {
namespace {
// Builds four animator controllers whose clips are functions that write part rotations, positions
// and scales into a Pose. The curves take t as the fraction of the clip played, 0 to 1, so a sine
// over Mathf::PI starts and ends at rest and one over tau makes a full swing. Astronaut clips go
// through Clip, which straightens the model before posing it; the ship, star and rock clips are
// filled in directly. Each controller is built on first use and then shared as const. Parts,
// states and parameters are found by name, so the spellings must agree.
constexpr float tau = 6.2831853f;

Quaternion Rot(float x, float y, float z) { return Rotation::Euler(x, y, z); }

// The astronaut's parts: the head and the arms hang from the body.
const char* const head = "Body/Head";
const char* const armL = "Body/ArmL";
const char* const armR = "Body/ArmR";

// The astronaut at rest: every animated part straight, the model on its feet.
void Rest(Pose& p)
{
    // Resets rotations here and the root's position below, but no scale. A clip that changes
    // anything else would have to put it back itself.
    for (const char* bone : {"Body", head, armL, armR, "LegL", "LegR"})
        p[bone].localRotation = Rotation::identity;
    p[""].localPosition = Vec3::zero;
}

AnimationClip Clip(const std::string& name, float length, bool loop, std::function<void(float, Pose&)> pose)
{
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    // Rest comes first, so a clip sets only the parts it moves; the other way round it would wipe
    // out the clip's own pose.
    clip.sample = [pose = std::move(pose)](float t, Pose& p) {
        Rest(p);
        pose(t, p);
    };
    return clip;
}

// A one-shot state entered on `trigger` from anywhere, going back to `rest` when it is over.
void OneShot(AnimatorController& c, const std::string& trigger, const std::string& rest, AnimationClip clip)
{
    // One name serves as the trigger and as the state, so whoever fires it needs to know a single
    // word.
    c.AddTrigger(trigger);
    c.AddState(trigger, std::move(clip));
    c.AddAnyStateTransition(trigger).If(trigger).Duration(0.1f);
    // FindState is used without a null check, so the state has to be added first. There is no
    // condition: the way back opens when the whole clip has played, with a 0.15 blend.
    c.FindState(trigger)->AddTransition(rest).ExitTime(1.0f).Duration(0.15f);
}

// The pose function is empty but Clip still applies Rest, so the state holds the astronaut
// straight for its length, 0.2 for "Blink".
AnimationClip Still(const std::string& name, float length)
{
    return Clip(name, length, false, [](float, Pose&) {});
}
}  // namespace

// The lambda runs once, on the first call; later calls return the same controller, which is const
// because its users share it.
std::shared_ptr<const AnimatorController> Astronaut()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Astronaut";
        // A bool and not a trigger, because walking lasts: the two transitions between Idle and
        // Walk test it on and off.
        c->AddBool("Walk");
        // Breathing: a slow nod.
        c->AddState("Idle", Clip("Idle", 2.4f, true,
                                 [](float t, Pose& p) { p[head].localRotation = Rot(3.0f * std::sin(tau * t), 0, 0); }));
        // Legs and arms swing opposite, the body bobs twice a stride.
        AnimationClip walk = Clip("Walk", 0.6f, true, [](float t, Pose& p) {
            // At t = 0.25 s is 1: left leg 30 degrees, right leg -30, left arm -25, right arm 25.
            // At 0.75 all the signs are reversed.
            const float s = std::sin(tau * t);
            p["LegL"].localRotation = Rot(30.0f * s, 0, 0);
            p["LegR"].localRotation = Rot(-30.0f * s, 0, 0);
            p[armL].localRotation = Rot(-25.0f * s, 0, 0);
            p[armR].localRotation = Rot(25.0f * s, 0, 0);
            // The absolute value gives two rises per cycle, 0.02 high at t = 0.25 and 0.75, the
            // same fractions at which the step sounds are placed.
            p[""].localPosition = Vector3(0, 0.02f * std::fabs(s), 0);
        });
        // A footstep each time a foot comes down.
        walk.events = {{0.25f, "PlayStepSound", {}}, {0.75f, "PlayStepSound", {}}};
        // The events are filled in before this line because the move hands the clip over.
        c->AddState("Walk", std::move(walk));
        c->FindState("Idle")->AddTransition("Walk").If("Walk").Duration(0.1f);
        c->FindState("Walk")->AddTransition("Idle").IfNot("Walk").Duration(0.1f);

        OneShot(*c, "Fall", "Idle", Clip("Fall", 0.8f, false, [](float t, Pose& p) {
            // Rises from 0 to 1 at half time and falls back to 0. At the middle the body leans 25
            // degrees with the arms at 70 and -70, and the end is upright again, ready for Idle.
            const float k = std::sin(Mathf::PI * t);
            p["Body"].localRotation = Rot(0, 0, 25.0f * k);
            p[armL].localRotation = Rot(0, 0, 70.0f * k);
            p[armR].localRotation = Rot(0, 0, -70.0f * k);
        }));
        OneShot(*c, "no", "Idle", Clip("no", 0.8f, false, [](float t, Pose& p) {
            // Two full shakes that fade out: the first peak, at t = 0.125, turns the head 26.25
            // degrees, and the one at t = 0.625 only 11.25.
            p[head].localRotation = Rot(0, 30.0f * std::sin(2.0f * tau * t) * (1.0f - t), 0);
        }));
        OneShot(*c, "Celebrate", "Idle", Clip("Celebrate", 0.8f, false, [](float t, Pose& p) {
            const float k = std::sin(Mathf::PI * t);
            p[""].localPosition = Vector3(0, 0.25f * k, 0);
            p[armL].localRotation = Rot(0, 0, 150.0f * k);
            p[armR].localRotation = Rot(0, 0, -150.0f * k);
        }));
        OneShot(*c, "Idle1", "Idle", Clip("Idle1", 2.0f, false, [](float t, Pose& p) {
            p[head].localRotation = Rot(0, 40.0f * std::sin(tau * t), 0);  // looks around
        }));
        OneShot(*c, "Idle2", "Idle", Clip("Idle2", 1.6f, false, [](float t, Pose& p) {
            // The slow half sine lifts the arm to -120 degrees and the fast one waves it three
            // times by up to 20. Both are zero at the start and the end, so the arm leaves from
            // rest and returns to it.
            p[armR].localRotation = Rot(0, 0, -120.0f * std::sin(Mathf::PI * t) + 20.0f * std::sin(3.0f * tau * t));
        }));
        OneShot(*c, "Idle3", "Idle", Clip("Idle3", 1.6f, false, [](float t, Pose& p) {
            const float k = std::sin(Mathf::PI * t);  // a stretch
            p[armL].localRotation = Rot(0, 0, 170.0f * k);
            p[armR].localRotation = Rot(0, 0, -170.0f * k);
            p["Body"].localRotation = Rot(-8.0f * k, 0, 0);
        }));
        OneShot(*c, "ScareEruption", "Idle", Clip("ScareEruption", 1.0f, false, [](float t, Pose& p) {
            // Doubling t puts the whole start into the first half: the peak is at t = 0.25, and
            // from 0.5 on the cap holds k at about 0, the rest pose.
            const float k = std::sin(Mathf::PI * std::min(1.0f, t * 2.0f));
            p[""].localPosition = Vector3(0, 0.12f * k, 0);
            p["Body"].localRotation = Rot(-15.0f * k, 0, 0);
            p[armL].localRotation = Rot(-120.0f * k, 0, 0);
            p[armR].localRotation = Rot(-120.0f * k, 0, 0);
        }));
        // Ducking under a fly trap's snap: down low, arms over the helmet.
        OneShot(*c, "Duck", "Idle", Clip("Duck", 0.9f, false, [](float t, Pose& p) {
            // The duck is over at t = 0.83, about 0.75 of the 0.9 length, and the cap keeps the
            // astronaut standing for what is left.
            const float k = std::sin(Mathf::PI * std::min(1.0f, t * 1.2f));
            p[""].localPosition = Vector3(0, -0.12f * k, 0);
            p["Body"].localRotation = Rot(25.0f * k, 0, 0);
            p[armL].localRotation = Rot(0, 0, 140.0f * k);
            p[armR].localRotation = Rot(0, 0, -140.0f * k);
        }));
        OneShot(*c, "Blink", "Idle", Still("Blink", 0.2f));
        OneShot(*c, "Blink2", "Idle", Still("Blink2", 0.4f));

        // The jump into the ship: arms up for the jump, then sit for good.
        c->AddTrigger("RocketJump");
        c->AddTrigger("RocketSit");
        // Not a OneShot, since that would lead back to Idle. The arms take their raised angles
        // from the first sample.
        c->AddState("RocketJump", Clip("RocketJump", 0.6f, false, [](float, Pose& p) {
                        p[armL].localRotation = Rot(0, 0, 160.0f);
                        p[armR].localRotation = Rot(0, 0, -160.0f);
                    }));
        // Loops a fixed pose, so the astronaut stays seated until another trigger takes an
        // any-state transition.
        c->AddState("RocketSit", Clip("RocketSit", 1.0f, true, [](float, Pose& p) {
                        p["LegL"].localRotation = Rot(-80.0f, 0, 0);
                        p["LegR"].localRotation = Rot(-80.0f, 0, 0);
                    }));
        c->AddAnyStateTransition("RocketJump").If("RocketJump");
        // Has no exit time: the arms stay up until "RocketSit" is fired, however long the jump
        // takes.
        c->FindState("RocketJump")->AddTransition("RocketSit").If("RocketSit").Named("RocketSit").Duration(0.2f);
        // Deaths end the level: their states stay.
        c->AddTrigger("DieChoke");
        c->AddState("DieChoke", Clip("DieChoke", 1.2f, false, [](float t, Pose& p) {
                        // The body bends to 10 degrees at t = 0.25 and 20 at t = 0.5, then the cap
                        // holds it there.
                        p["Body"].localRotation = Rot(20.0f * std::min(1.0f, t * 2.0f), 0, 0);
                        p[armL].localRotation = Rot(-90.0f, 0, 0);
                        p[armR].localRotation = Rot(-90.0f, 0, 0);
                    }));
        c->AddAnyStateTransition("DieChoke").If("DieChoke");
        c->AddTrigger("Drown");
        c->AddState("Drown", Clip("Drown", 2.0f, false, [](float t, Pose& p) {
                        // Sinks at an even pace, 0.3 by the end. Player starts this clip by
                        // trigger and later freezes it by setting the animator's speed to 0.
                        p[""].localPosition = Vector3(0, -0.3f * t, 0);
                        // The arms flail between 130 and 170 degrees, three times over the clip;
                        // the right arm mirrors the left.
                        p[armL].localRotation = Rot(0, 0, 150.0f + 20.0f * std::sin(3.0f * tau * t));
                        p[armR].localRotation = Rot(0, 0, -150.0f - 20.0f * std::sin(3.0f * tau * t));
                    }));
        c->AddAnyStateTransition("Drown").If("Drown");
        // Converts to the pointer-to-const type that the static holds.
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

// Skips Clip on purpose-built grounds of shape: Clip's Rest writes the astronaut's body, arms and
// legs, while these clips pose only the root.
std::shared_ptr<const AnimatorController> Ship()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Ship";
        c->AddTrigger("Ready");
        c->AddTrigger("Launch");
        AnimationClip waiting;
        waiting.name = "Waiting";
        waiting.loop = true;
        waiting.sample = [](float, Pose& p) { p[""].localPosition = Vec3::zero; };
        c->AddState("Waiting", std::move(waiting));
        // A little hop when the last star opens it.
        AnimationClip ready;
        ready.name = "Ready";
        ready.length = 0.5f;
        // A half sine: 0.1 up at the middle of the clip and back at zero when it ends.
        ready.sample = [](float t, Pose& p) { p[""].localPosition = Vector3(0, 0.1f * std::sin(Mathf::PI * t), 0); };
        c->AddState("Ready", std::move(ready));
        AnimationClip launch;
        launch.name = "Launch";
        launch.length = 2.5f;
        // The square makes the ship gather speed: 1.5 up at half time, 6 at the end.
        launch.sample = [](float t, Pose& p) { p[""].localPosition = Vector3(0, 6.0f * t * t, 0); };
        // Event times are fractions of the clip: with a length of 2.5 the flames come at 0.125 and
        // the smoke at 0.5.
        launch.events = {{0.05f, "ActivateFlames", {}}, {0.2f, "ActivateSmoke", {}}};
        c->AddState("Launch", std::move(launch));
        // The hop starts only from Waiting, while the launch below may start from any state, so it
        // does not depend on the hop.
        c->FindState("Waiting")->AddTransition("Ready").If("Ready");
        c->AddAnyStateTransition("Launch").If("Launch");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> Star()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Star";
        c->AddTrigger("Collect");
        // A state without a clip: it poses nothing and waits for the trigger.
        c->AddState("Waiting");
        // Rises and shrinks away.
        AnimationClip collect;
        collect.name = "Collect";
        collect.length = 0.5f;
        collect.sample = [](float t, Pose& p) {
            p[""].localPosition = Vector3(0, 0.4f * t, 0);
            // The single number is used for all three axes. The lower bound keeps the scale from
            // turning negative, which would mirror the star.
            p[""].localScale = Vector3(std::max(0.0f, 1.0f - t));
        };
        c->AddState("Collect", std::move(collect));
        // Collect has no way back, so the star stays shrunk and a repeated trigger finds no
        // transition.
        c->FindState("Waiting")->AddTransition("Collect").If("Collect");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> Rock()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Rock";
        c->AddTrigger("RockAppear");
        // Has no clip, so it sets no scale itself. Player::TriggerDeath switches the rock object
        // on and then fires "RockAppear".
        c->AddState("Hidden");
        AnimationClip appear;
        appear.name = "RockAppear";
        appear.length = 0.6f;
        // Grows from nothing to full size by t = 0.83, then the cap holds it at 1.
        appear.sample = [](float t, Pose& p) { p[""].localScale = Vector3(std::min(1.0f, t * 1.2f)); };
        c->AddState("RockAppear", std::move(appear));
        c->FindState("Hidden")->AddTransition("RockAppear").If("RockAppear");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

}  // namespace PlayAnimations
