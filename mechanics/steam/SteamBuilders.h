// SteamBuilders: the Steam planet's devices built onto their tiles — the generator, cables and
// elevators of the power network, floor buttons and white walls, path changers, blue walls,
// lasers and solar panels. The device registry (mechanics/DeviceBuilders.cpp) lists these.
#pragma once
#include "play/LevelBuilder.h"

#include <string>
#include <utility>
#include <vector>

namespace SteamBuilders {

using Builder = std::function<Result<void>(const DevicePlacement&)>;
const std::vector<std::pair<std::string, Builder>>& All();

}  // namespace SteamBuilders
