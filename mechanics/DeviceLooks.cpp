// The devices' models, clips and sounds.
#include "mechanics/DeviceLooks.h"

#include "audio/SoundBank.h"
#include "mechanics/LookParts.h"
#include "platform/audio/synth/Synth.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshBuilder.h"
#include "scenery/models/Models.h"

#include <algorithm>
#include <cmath>

namespace DeviceLooks {
namespace {
using LookParts::Clip;
using LookParts::Part;
using LookParts::Smooth;

const Color iceColor(0.72f, 0.9f, 1.0f, 1.0f);
const Color crackColor(0.08f, 0.16f, 0.3f, 1.0f);
const Color waterColor(0.05f, 0.16f, 0.3f, 1.0f);
const Color snowColor(0.96f, 0.97f, 1.0f, 1.0f);
const Color frostColor(0.85f, 0.96f, 1.0f, 1.0f);

}  // namespace

// Everything hangs under the owner and is lowered by liftToFace, so heights below read as
// distances above the face. The names IcePlate, Cracks and Hole are the keys IceController's clips
// pose, so renaming one here without the clips would break the animation.
void CreateIce(Transform& owner, float liftToFace)
{
    GameObject& plate = Part("IcePlate", MeshBuilder::RoundedPlate(0.9f, 0.9f, 0.03f, 0.08f, iceColor), iceColor, owner);
    // With a lift of 0.15 the sheet's local height is -0.146, which is 0.004 above the face.
    plate.transform().localPosition = Vector3(0.0f, -liftToFace + 0.004f, 0.0f);
    // Thin ice is told from a plain tile by its shape as well as its tint: a frost crystal stands
    // in each corner of the sheet, where no road runs.
    for (int i = 0; i < 4; ++i) {
        GameObject& crystal = Part("Frost", MeshBuilder::Sphere(0.07f, frostColor, 4, 2), frostColor, plate.transform());
        // The parity of i picks the x side and its half picks the z side, so 0 to 3 cover the four
        // corners once each. As children of the plate, the crystals draw inward with it when the
        // Broken clip shrinks it.
        crystal.transform().localPosition = Vector3(i % 2 == 0 ? -0.31f : 0.31f, 0.05f, i < 2 ? -0.31f : 0.31f);
        crystal.transform().localScale = Vector3(1.0f, 1.4f, 1.0f);
        crystal.transform().localRotation = Rotation::Euler(0.0f, 45.0f, 0.0f);
    }
    GameObject& cracks = GameObject::Create("Cracks", &owner);
    cracks.transform().localPosition = Vector3(0.0f, -liftToFace + 0.045f, 0.0f);
    // Splinters from a point a little off the centre, the way a foot breaks ice.
    for (int i = 0; i < 6; ++i) {
        // The uneven extra turn breaks the regular star: the angles come to 0, 77, 154, 180, 257
        // and 334 degrees, while the lengths alternate between 0.34 and 0.42.
        const float angle = 60.0f * static_cast<float>(i) + 17.0f * static_cast<float>(i % 3);
        const float length = 0.34f + 0.08f * static_cast<float>(i % 2);
        // Splinters pushed up along the cracks, so they read by their relief and not only by their
        // dark colour.
        GameObject& line =
            Part("Crack", MeshBuilder::Box(Vector3(0.08f, 0.09f, length), crackColor), crackColor, cracks.transform());
        line.transform().localRotation = Rotation::Euler(0.0f, angle, 0.0f);
        // Shifting each splinter by half its length along its own turned direction makes the six
        // radiate from the shared point (0.04, 0, -0.03) instead of crossing there at their
        // middles.
        line.transform().localPosition =
            line.transform().localRotation * Vector3(0.0f, 0.0f, length * 0.5f) + Vector3(0.04f, 0.0f, -0.03f);
    }
    // Zero scale hides the cracks without deactivating them; the Cracked clip grows them to full
    // size.
    cracks.transform().localScale = Vector3(0.0f);
    GameObject& hole = Part("Hole", MeshBuilder::Disc(0.38f, waterColor, Color(0.1f, 0.3f, 0.45f, 1.0f)), waterColor, owner);
    hole.transform().localPosition = Vector3(0.0f, -liftToFace + 0.05f, 0.0f);
    // Broken ice stands up round the hole in floes: the hole reads by its rim, not only as dark water.
    for (int i = 0; i < 5; ++i) {
        GameObject& floe = Part("Floe", MeshBuilder::Box(Vector3(0.2f, 0.03f, 0.1f), iceColor), iceColor, hole.transform());
        // The tilt stands on the right, so it applies in the floe's own frame before the turn of
        // 72 degrees per floe. Each floe therefore leans the same way relative to the hole's
        // centre.
        floe.transform().localRotation =
            Rotation::Euler(0.0f, 72.0f * static_cast<float>(i) + 10.0f, 0.0f) * Rotation::Euler(-35.0f, 0.0f, 0.0f);
        // Only the turn is used here, not the tilt, so the floes stay on a level ring 0.36 out and
        // 0.04 up.
        floe.transform().localPosition =
            Rotation::Euler(0.0f, 72.0f * static_cast<float>(i) + 10.0f, 0.0f) * Vector3(0.0f, 0.04f, 0.36f);
    }
    hole.transform().localScale = Vector3(0.0f);
    // An empty object with no mesh, 0.05 below the face; none of IceController's clips pose it.
    GameObject& block = GameObject::Create("IceBlock", &owner);
    block.transform().localPosition = Vector3(0.0f, -liftToFace - 0.05f, 0.0f);
}

// The controller is built on the first call and then shared by every caller as const, so anything
// that belongs to one tile has to live in its own Animator.
std::shared_ptr<const AnimatorController> IceController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "IceTile";
        c->AddTrigger("Break1");
        c->AddTrigger("Break2");
        AnimationClip intact;
        intact.name = "Intact";
        // Holds both objects at the zero scale CreateIce gave them, so an unbroken tile shows
        // neither.
        intact.sample = [](float, Pose& p) {
            p["Cracks"].localScale = Vector3(0.0f);
            p["Hole"].localScale = Vector3(0.0f);
        };
        c->AddState("Intact", std::move(intact));
        AnimationClip cracked;
        cracked.name = "Cracked";
        cracked.length = 0.35f;
        cracked.sample = [](float t, Pose& p) {
            p["Cracks"].localScale = Vector3(Smooth(std::min(1.0f, t)));
            p["Hole"].localScale = Vector3(0.0f);
        };
        // Event names have to match the messages IceTrap registers in Awake; a name without a
        // handler there would leave the sound unplayed.
        cracked.events.push_back({0.0f, "PlaySoundBreak", {}});
        c->AddState("Cracked", std::move(cracked));
        AnimationClip broken;
        broken.name = "Broken";
        broken.length = 1.2f;
        // The parts run at different rates: the hole is fully open at t = 1/3, while the sheet and
        // cracks finish at t = 0.625. By then the sheet is down to 0.4 of its width and depth and
        // the cracks are gone.
        broken.sample = [](float t, Pose& p) {
            const float sink = Smooth(std::min(1.0f, t * 1.6f));
            p["Cracks"].localScale = Vector3(1.0f - sink);
            p["IcePlate"].localScale = Vector3(1.0f - 0.6f * sink, 1.0f, 1.0f - 0.6f * sink);
            p["Hole"].localScale = Vector3(std::min(1.0f, t * 3.0f));
        };
        broken.events.push_back({0.0f, "PlaySoundBreak", {}});
        broken.events.push_back({0.3f, "PlaySoundFallIn", {}});
        broken.events.push_back({0.7f, "PlaySoundBlob", {}});
        c->AddState("Broken", std::move(broken));
        c->FindState("Intact")->AddTransition("Cracked").If("Break1");
        // Break2 also leads straight from Intact, so the second step breaks the ice even if the
        // animator has not yet moved on to Cracked.
        c->FindState("Intact")->AddTransition("Broken").If("Break2");
        c->FindState("Cracked")->AddTransition("Broken").If("Break2");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

// The sign of side chooses the name and its value scales the x offset: -1 gives SnowSlideL at
// -0.3, 1 gives SnowSlideR at 0.3. The mass is a separate child so that the clip can move it
// relative to the slide.
GameObject& CreateSnowSlide(Transform& parent, float side)
{
    GameObject& slide = GameObject::Create(side < 0.0f ? "SnowSlideL" : "SnowSlideR", &parent);
    GameObject& mass = Part("Snow", MeshBuilder::Ellipsoid(Vector3(0.26f, 0.16f, 0.3f), snowColor), snowColor, slide.transform());
    mass.transform().localPosition = Vector3(0.0f);
    slide.transform().localPosition = Vector3(0.3f * side, 0.55f, 0.42f);
    // This scale also shrinks the clip's travel. The drop of 1.1 and forward move of 0.9 become
    // 0.495 and 0.405 in the parent's units, so the mass ends near height 0.055 and depth 0.015.
    slide.transform().localScale = Vector3(0.45f);
    return slide;
}

// Waiting has no clip of its own, so nothing moves the snow before the launch trigger. No
// transition leads out of Slide, so a slide falls once.
std::shared_ptr<const AnimatorController> SnowSlideController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "SnowSlide";
        c->AddTrigger("launch");
        c->AddState("Waiting");
        AnimationClip fall;
        fall.name = "Slide";
        fall.length = 0.7f;
        // Down the slope onto the tile, spreading as it lands. The pose is relative to the
        // slide's own object, which starts up on the slope beside the tile.
        fall.sample = [](float t, Pose& p) {
            const float s = Smooth(std::min(1.0f, t));
            p["Snow"].localPosition = Vector3(0.0f, -1.1f * s, -0.9f * s);
            p["Snow"].localScale = Vector3(1.0f + 1.2f * s, 1.0f + 0.4f * s, 1.0f + 1.0f * s);
        };
        c->AddState("Slide", std::move(fall));
        c->FindState("Waiting")->AddTransition("Slide").If("launch");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

// Unlike the other three sounds, this one comes from the sound bank by name and is not synthesised
// here.
std::shared_ptr<AudioClip> IceBreakSound() { return SoundBank::Get("ice_crack"); }

std::shared_ptr<AudioClip> IceFallInSound()
{
    // Synthesised on the first request and kept, so later calls return the same clip.
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        // A heavy splash: a falling noise burst over a low thud.
        Synth::AddNoiseSweep(b, 0.0f, 0.35f, 3000.0f, 300.0f, 0.8f, Synth::Adsr{0.005f, 0.2f, 0.2f, 0.15f}, 0.8f, 211);
        Synth::AddTone(b, 0.0f,
                       Synth::Tone{Synth::Wave::Sine, 110.0f, 55.0f, 0.12f, Synth::Adsr{0.002f, 0.1f, 0.0f, 0.1f}, 0.6f});
        Synth::Pad(b, 0.1f);
        // Clip normalises the peak, so the levels given above matter only relative to each other:
        // 0.8 for the noise against 0.6 for the thud.
        return Clip("ice_fall_in", std::move(b));
    }();
    return clip;
}

// Three short tones start 0.12 apart, at 0, 0.12 and 0.24. Each is pitched above the last, with
// the first frequency stepping through 300, 380 and 460.
std::shared_ptr<AudioClip> IceBlobSound()
{
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        // Bubbles rising from the hole.
        for (int i = 0; i < 3; ++i)
            Synth::AddTone(b, 0.12f * static_cast<float>(i),
                           Synth::Tone{Synth::Wave::Sine, 300.0f + 80.0f * static_cast<float>(i),
                                       700.0f + 90.0f * static_cast<float>(i), 0.05f, Synth::Adsr{0.002f, 0.05f, 0.0f, 0.04f},
                                       0.5f});
        Synth::Pad(b, 0.1f);
        return Clip("ice_blob", std::move(b));
    }();
    return clip;
}

std::shared_ptr<AudioClip> AvalancheSound()
{
    static const std::shared_ptr<AudioClip> clip = [] {
        Synth::Buffer b;
        // A low rumble that swells and settles.
        Synth::AddNoiseSweep(b, 0.0f, 0.9f, 500.0f, 120.0f, 0.6f, Synth::Adsr{0.15f, 0.4f, 0.3f, 0.4f}, 0.9f, 317);
        // A brighter, quieter layer over the rumble, at level 0.3 against 0.9 and starting 0.05
        // later.
        Synth::AddNoiseSweep(b, 0.05f, 0.5f, 2500.0f, 900.0f, 1.2f, Synth::Adsr{0.05f, 0.3f, 0.0f, 0.2f}, 0.3f, 318);
        Synth::Pad(b, 0.1f);
        return Clip("avalanche", std::move(b));
    }();
    return clip;
}

}  // namespace DeviceLooks
