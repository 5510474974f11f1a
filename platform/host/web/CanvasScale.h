// CanvasScale: how many pixels the game draws per CSS pixel of its canvas. Sharp on a phone's 2x
// and 3x screens, but never more than a pixel ratio cap nor a budget of pixels in all: past
// them the fill rate goes to detail nobody sees and the frame rate drops.
#pragma once
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

struct PixelBudget {
    double maxPixelRatio = 2.0;
    double maxPixels = 1920.0 * 1200.0;
};

// Drawn pixels per CSS pixel for a canvas of `cssWidth` x `cssHeight` CSS pixels on a screen of
// `devicePixelRatio` (0 or less when the browser does not say: taken as 1).
inline double CanvasScale(double cssWidth, double cssHeight, double devicePixelRatio, const PixelBudget& budget)
{
    double s = std::min(devicePixelRatio > 0.0 ? devicePixelRatio : 1.0, budget.maxPixelRatio);
    const double pixels = cssWidth * cssHeight * s * s;
    if (pixels > budget.maxPixels && pixels > 0.0)
        s *= std::sqrt(budget.maxPixels / pixels);
    return s;
}

// Whether a WebGL renderer's name (the unmasked one where the browser gives it) is a software
// rasteriser: SwiftShader (Chrome without a usable GPU, headless Chrome), Mesa's llvmpipe and
// softpipe (Firefox on Linux without GPU drivers), Windows' Basic Render Driver (WARP). There
// every pixel is the CPU's work.
inline bool SoftwareRenderer(const std::string& renderer)
{
    std::string name(renderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"swiftshader", "llvmpipe", "softpipe", "basic render driver", "software"})
        if (name.find(software) != std::string::npos)
            return true;
    return false;
}
