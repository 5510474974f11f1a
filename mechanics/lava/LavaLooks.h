// LavaLooks: what the Lava planet's devices look and sound like — the volcano and its eruption,
// a tile's lava pool, the random lava group's stones, the asteroid tile and its broken copy —
// made in code from primitives, with animator controllers of procedural clips and generated
// sounds. The behaviours drive them by the names used here only.
#pragma once
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"

#include <memory>
#include <vector>

class GameObject;
class ParticleSystem;
class Transform;

namespace LavaLooks {

// The volcano cone on a tile, its crater glowing, under `parent` (at the tile's surface).
GameObject& CreateVolcano(Transform& parent);
// The eruption shown while the volcano is erupted: a fountain of embers and a plume of ash.
GameObject& CreateEruption(Transform& parent);

// A tile's lava: "LavaPool" (the molten sheet the animator raises over the tile and sinks again)
// and "LavaHeat" (sparks over the pool, the trigger object), under the flood object `owner`.
void CreateLavaPool(Transform& owner);
// States Dry, Flooded ("TurnOn") and Receding ("TurnOff"); the clips' events switch the heat.
std::shared_ptr<const AnimatorController> LavaPoolController();

// A random lava tile's stone ("Stone", which a bool lowers into the lake) and the lake under it.
GameObject& CreateLavaStone(Transform& face);
std::shared_ptr<const AnimatorController> LavaStoneController(const std::string& parameter);
// The glowing rim shown round a lowered stone.
GameObject& CreateStepGlow(Transform& face);

// An asteroid tile's loose rock over its road, and the broken copy that crumbles into space
// (registered as an object template, see RegisterTemplates).
GameObject& CreateAsteroidRock(Transform& parent);
void RegisterTemplates();

std::vector<std::shared_ptr<AudioClip>> EruptionSounds();
std::shared_ptr<AudioClip> CrumbleSound();

}  // namespace LavaLooks
