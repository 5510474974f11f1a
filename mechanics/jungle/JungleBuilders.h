// JungleBuilders: the Jungle planet's devices built onto their tiles — portals, one-way gate
// pairs, fly traps, acid tiles, sand heaps and blue walls — for the device registry.
#pragma once
#include "mechanics/DeviceBuilders.h"

#include <string>
#include <utility>
#include <vector>

namespace JungleBuilders {

// (kind, builder) in the devices table's order.
std::vector<std::pair<std::string, DeviceBuilders::Builder>> All();

}  // namespace JungleBuilders
