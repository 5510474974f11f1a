// DeviceBuilders: the one place where each device kind of the level format's devices table is
// built onto its tile — a registry of kind name -> builder. The level builder calls it for every
// device of a level (through LevelBuilder::SetDeviceBuilder, which Install sets). A kind the
// schema marks `built` has a builder here and nowhere else; a test checks the two lists agree.
//
// A builder gets the tile as the level builder made it (its face, walk part and walk target) and
// hangs the device's objects under it, so the device rides along with twists like everything on
// the tile and dies with the level. Behaviours react to the twist events (CubeMotion::OnTurn,
// OnTurnFinished) and to the astronaut's trigger contacts themselves.
#pragma once
#include "play/LevelBuilder.h"

#include <string>
#include <vector>

namespace DeviceBuilders {

using Builder = std::function<Result<void>(const DevicePlacement&)>;

// Builds the placement's device by its kind; an error names a kind without a builder.
Result<void> Build(const DevicePlacement& placement);
// The kinds with a builder, in table order.
std::vector<std::string> Kinds();
// Makes the level builder build devices through this registry, and registers the devices'
// object templates (decorations). Every host that opens levels calls it once at start.
void Install();

}  // namespace DeviceBuilders
