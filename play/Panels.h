// The one place that says which panels and HUD the level talks to: the recording stand-ins
// until the menus and HUD exist, then theirs (change this alias, nothing else).
#pragma once
#include "play/PanelsStandIn.h"

namespace Panels = PanelsStandIn;
