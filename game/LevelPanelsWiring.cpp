// The level's panels, connected to the real screens; see the header.
#include "game/LevelPanelsWiring.h"

namespace LevelPanelsWiring {
void Install() {}
} // namespace LevelPanelsWiring
