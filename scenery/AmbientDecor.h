// AmbientDecor: the small living touches of the planets' decorations, put together from the
// ambient behaviours: a satellite circling every planet with a blinking lamp, and on the Ice
// planet glowing crystals that glint now and then and shimmer at idle, frozen puddles whose sheen
// drifts, and frost flowers that open a few times over, puffing frost while they do, then sway or
// rest. None of it touches play.
#pragma once

#include <memory>

class AnimatorController;
class GameObject;
class Transform;

namespace AmbientDecor {

// Circles the planet at `radius` from the world's centre, high over the camera's side of it.
GameObject& AddSatellite(int planet, float radius = 2.6f);

// Dressing for a decoration already built on a tile (its children are the pieces).
void Crystal(GameObject& decor);
void FrostPool(GameObject& holder);
void FrostFlower(GameObject& holder);

// The controllers, shared by every crystal and every flower (their hooks keep no state of their
// own): exposed so tests can drive them.
std::shared_ptr<const AnimatorController> CrystalController();
std::shared_ptr<const AnimatorController> FlowerController();

}  // namespace AmbientDecor
