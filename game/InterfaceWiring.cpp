// The interface's hooks, connected; see the header.
#include "game/InterfaceWiring.h"

namespace InterfaceWiring {
void Install() {}
} // namespace InterfaceWiring
