// Screenshot: PNG output through stb_image_write.
#include "platform/host/sdl/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

Result<void> Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomUpRgba)
{
    if (width <= 0 || height <= 0 || bottomUpRgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4u)
        return Error{"screenshot: no picture to write"};
    // GL reads the bottom row first; image files start at the top.
    stbi_flip_vertically_on_write(1);
    if (stbi_write_png(path.c_str(), width, height, 4, bottomUpRgba.data(), width * 4) == 0)
        return Error{"screenshot: cannot write " + path};
    return Ok();
}
