// Texture: a CPU RGBA8 image that materials sample ("_MainTex"). The GL side uploads it on first
// use and again whenever its version changes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    // Row 0 is the top row; four bytes per pixel (r, g, b, a).
    std::vector<uint8_t> pixels;
    bool repeat = true;  // wrap mode: repeat (texture scrolls) or clamp
    bool linear = true;  // filtering
    uint32_t version = 1;
    void MarkChanged() { version++; }
};

using TexturePtr = std::shared_ptr<Texture>;
