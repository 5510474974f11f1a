// Screenshot: writes an RGBA framebuffer read back from GL (bottom row first) as a PNG file.
#pragma once
#include "platform/core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Screenshot {
Result<void> WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomUpRgba);
}  // namespace Screenshot
