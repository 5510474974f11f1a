// DeviceLooks: what the devices look and sound like — their models (made in code from a few
// primitives), animator controllers with procedural clips, particles and generated sounds.
// Kept apart from the behaviours, which only drive them by the names used here.
#pragma once
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"

#include <memory>

class GameObject;
class Transform;

namespace DeviceLooks {

// The ice on a tile, under `owner` (the tile's walk target, which carries the animator):
// "IcePlate" (the sheet, lowered and shrunk as it breaks), "Cracks" (scaled from nothing),
// "Hole" (the dark water shown when it breaks) and "IceBlock" (where the drowning astronaut
// goes). `liftToFace` is the owner's height above the face.
void CreateIce(Transform& owner, float liftToFace);
// States Intact, Cracked ("Break1") and Broken ("Break2"), with the sound events.
std::shared_ptr<const AnimatorController> IceController();

// One half of an avalanche's snow slide, waiting up on the slope beside the tile; "launch" brings
// it down onto the tile.
GameObject& CreateSnowSlide(Transform& parent, float side);
std::shared_ptr<const AnimatorController> SnowSlideController();

std::shared_ptr<AudioClip> IceBreakSound();
std::shared_ptr<AudioClip> IceFallInSound();
std::shared_ptr<AudioClip> IceBlobSound();
std::shared_ptr<AudioClip> AvalancheSound();

}  // namespace DeviceLooks
