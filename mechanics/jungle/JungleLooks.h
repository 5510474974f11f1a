// JungleLooks: what the Jungle planet's devices look and sound like — portals, gates, fly traps,
// acid pools, sand heaps and blue walls, made in code from primitives, with their animator
// controllers, particles and generated sounds. The behaviours drive them by the names used here.
#pragma once
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>

class GameObject;
class ParticleSystem;
class Transform;

namespace JungleLooks {

// The portal's ring and gate under `parent` ("PortalRing", shrunk away by "Collapse").
GameObject& CreatePortalRing(Transform& parent);
std::shared_ptr<const AnimatorController> PortalController();
// A particle effect under `parent`, stopped until played.
ParticleSystem& Effect(Transform& parent, const std::string& name, const Color& color, float rate, bool loop, float lift);
std::shared_ptr<AudioClip> PortalChosenSound();
std::shared_ptr<AudioClip> PortalCollapseSound();
std::shared_ptr<AudioClip> PortalChargeSound();

// The plant: a stem and a head with two jaws ("Head", "JawTop", "JawBottom"), hidden low until
// "Show" raises it (its rise paced by the float "speed"), "Hide" lowers it.
GameObject& CreateFlyTrap(Transform& parent);
std::shared_ptr<const AnimatorController> FlyTrapController();

// The acid pool ("AcidPool", "Bubbles"): bubbling harder while the bool "player" is set.
GameObject& CreateAcidPool(Transform& parent);
std::shared_ptr<const AnimatorController> AcidController();

// The heap ("SandHeap"): raised while the bool "Up" is set, sunk into the tile otherwise.
GameObject& CreateSandHeap(Transform& parent);
std::shared_ptr<const AnimatorController> SandController();

// One of four low wall pieces along a tile's border, index 0-3 (hidden until shown).
GameObject& CreateBlueWall(Transform& parent, int index);

}  // namespace JungleLooks
