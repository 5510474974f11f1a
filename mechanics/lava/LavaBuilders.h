// LavaBuilders: the Lava planet's devices built onto their tiles for the device registry
// (mechanics/DeviceBuilders.cpp): volcanoes, random lava groups and asteroid tiles.
#pragma once
#include "play/LevelBuilder.h"

namespace LavaBuilders {

// A volcano on the placement's tile, with the lava every tile of the level can be flooded with
// and the camera shake of its eruptions.
Result<void> BuildVolcano(const DevicePlacement& at);
// A group of four random lava tiles (the device's `group`), hung under the home tile.
Result<void> BuildRandomLava(const DevicePlacement& at);
// A tile that breaks away behind the astronaut.
Result<void> BuildAsteroidTile(const DevicePlacement& at);
// The object templates the devices create while playing (the broken asteroid tile).
void RegisterTemplates();

}  // namespace LavaBuilders
