// The animator controllers of the level's cast, built in code: the astronaut's (walking, idles,
// stumbles, refusals, celebrations, the jump into the ship, deaths), the ship's and the star's.
// Every trigger the level fires has a parameter and a state here.
#pragma once
#include "platform/anim/AnimatorController.h"

#include <memory>

namespace PlayAnimations {
std::shared_ptr<const AnimatorController> Astronaut();
std::shared_ptr<const AnimatorController> Ship();
std::shared_ptr<const AnimatorController> Star();
std::shared_ptr<const AnimatorController> Rock();
}  // namespace PlayAnimations
